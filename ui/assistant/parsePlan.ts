import { translate, uiLanguage } from "../foundation/i18n";
import { themeCatalogue } from "../generator/themes";
import { shadeHex } from "../render/color";
import { iconGlyphs } from "../icon";
import type { SiteFacts } from "./analyseSite";
import { cleanCaption, cleanLine, type CaptionPair } from "./text";

// Whatever the provider answers becomes a complete plan: only the captions are required; every
// other member falls back to the site's facts or the catalogues.

export interface StorePlan {
  name: string;
  theme: string;
  dark: boolean;
  primary: string;
  secondary: string;
  /** Five [title, subtitle] pairs; titles may hold line feeds and emphasis markup. */
  slides: CaptionPair[];
  banner: CaptionPair;
  /** Zero to two badge labels. */
  tags: string[];
  icon: string;
}

export const hexColorPattern = /^#[0-9a-f]{6}$/i;

const FALLBACK_PRIMARY = "#5b78ff";

/** The answer without a code fence at its very start and end. */
function unfenced(answer: string): string {
  return answer.replace(/^\s*```(json)?/, "").replace(/```\s*$/, "");
}

function answerObject(answer: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(unfenced(answer));
    return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

const hexOf = (value: unknown): string | null => {
  const text = String(value);
  return hexColorPattern.test(text) ? text.toLowerCase() : null;
};

/**
 * The cleaned plan of a provider's answer for the site of `facts`. Fails only when the answer
 * holds no caption with a visible title.
 */
export function parsePlan(answer: string, facts: SiteFacts): StorePlan {
  const value = answerObject(answer);
  const captions = Array.isArray(value.slides) ? value.slides.map(cleanCaption).filter((pair): pair is CaptionPair => pair !== null) : [];
  const slides = captions.slice(0, 5);
  if (slides.length === 0) throw new Error(translate("The AI did not return the screenshot texts. Try again or change the provider."));

  const { themes } = themeCatalogue(uiLanguage);
  const theme = themes.find((entry) => entry.id === value.theme) ?? themes[0]!;
  const primary = hexOf(value.primary) ?? facts.colors[0] ?? FALLBACK_PRIMARY;
  const answered = hexOf(value.secondary);
  const secondary =
    (answered !== null && answered !== primary ? answered : undefined) ??
    facts.colors.find((color) => color !== primary) ??
    shadeHex(primary, 0.35);
  while (slides.length < 5) {
    const pair = theme.copy[slides.length % theme.copy.length]!;
    slides.push([pair[0], pair[1]]);
  }
  const tags = Array.isArray(value.tags)
    ? value.tags
        .map((tag) => cleanLine(tag, 16))
        .filter((tag) => tag !== "")
        .slice(0, 2)
    : [];
  const icon = typeof value.icon === "string" && Object.hasOwn(iconGlyphs, value.icon) ? value.icon : "sparkle";
  return {
    name: cleanLine(value.name, 40) || facts.name || facts.host,
    theme: theme.id,
    dark: value.dark === true,
    primary,
    secondary,
    slides,
    banner: cleanCaption(value.banner) ?? slides[0]!,
    tags,
    icon,
  };
}
