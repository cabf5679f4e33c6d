import { assistantTexts } from "./assistantTexts";
import { editorTexts } from "./editorTexts";
import { hostMessageTexts } from "./hostMessageTexts";
import { iconMockupTexts } from "./iconMockupTexts";
import { libraryTexts } from "./libraryTexts";
import { screenPictureTexts } from "./screenPictureTexts";
import { themeTexts } from "./themeTexts";
import type { TextTable } from "./types";

// The seven tables in merge order: a key that stands in several tables takes the text of
// the last one (in these tables such a key carries the same text everywhere).
export const namedTables = [
  { name: "libraryTexts", table: libraryTexts },
  { name: "editorTexts", table: editorTexts },
  { name: "iconMockupTexts", table: iconMockupTexts },
  { name: "themeTexts", table: themeTexts },
  { name: "assistantTexts", table: assistantTexts },
  { name: "screenPictureTexts", table: screenPictureTexts },
  { name: "hostMessageTexts", table: hostMessageTexts },
] as const satisfies ReadonlyArray<{ name: string; table: TextTable }>;

export type TableName = (typeof namedTables)[number]["name"];

/** The tables in merge order. */
export const mergeOrder: readonly TextTable[] = namedTables.map((entry) => entry.table);

/** The tables whose keys with placeholders become host-message patterns, in trial order. */
export const patternSources: readonly TextTable[] = [hostMessageTexts, screenPictureTexts];
