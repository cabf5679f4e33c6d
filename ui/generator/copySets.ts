// The copy sets: five default [title, subtitle] pairs per kind of app, and the pair used when
// there is none, translated once per language.
import { perLanguage, type Translator } from "../foundation/i18n";
import { copySetRows, fallbackCopyRow } from "./copySetTables";

/** A slide's texts: a title with emphasis markup and a plain subtitle. */
export type CopyPair = readonly [string, string];

export interface CopyCatalogue {
  readonly sets: Readonly<Record<string, readonly CopyPair[]>>;
  /** Used for a slide when neither the caller's pair nor the theme's pair has a title. */
  readonly fallback: CopyPair;
}

/** The copy sets and the fallback pair in one language. */
export const copyCatalogue = perLanguage(({ translate }: Translator): CopyCatalogue => {
  const translatePair = ([title, subtitle]: readonly [string, string]): CopyPair => [translate(title), translate(subtitle)];
  return {
    sets: Object.fromEntries(Object.entries(copySetRows).map(([id, pairs]) => [id, pairs.map(translatePair)])),
    fallback: translatePair(fallbackCopyRow),
  };
});
