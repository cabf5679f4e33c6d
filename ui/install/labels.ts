import type { ProjectKind } from "../bridge";
import { translate } from "../foundation/i18n";

/** The name shown for each project kind; only the generic Android project is translated. */
export const projectKindLabels: Readonly<Record<ProjectKind, string>> = {
  xcode: "Xcode / iOS",
  flutter: "Flutter",
  "android-app": "Android",
  "android-project": "Android project",
};

/** The shown name of a project kind; a kind this page does not know is shown as it came. */
export function projectKindLabel(kind: string, translateText: (key: string) => string = translate): string {
  if (!Object.hasOwn(projectKindLabels, kind)) return kind;
  const label = projectKindLabels[kind as ProjectKind];
  return kind === "android-project" ? translateText(label) : label;
}

/**
 * A size in bytes as kilobytes with exactly one decimal, halves rounded up, and a point as the
 * separator in every language. Worked in whole tenths, because a locale-aware formatter would
 * write a comma for Portuguese and binary fractions would round some halves down.
 */
export function sizeText(bytes: number): string {
  const tenths = Math.floor((20 * bytes + 1024) / 2048);
  return `${Math.floor(tenths / 10)}.${tenths % 10} KB`;
}
