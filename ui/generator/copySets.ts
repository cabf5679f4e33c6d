// The copy sets: five default [title, subtitle] pairs per kind of app, in the interface
// language of the moment the catalogue is built.
import { translate } from "../foundation/i18n";
import { copySetRows, fallbackCopyRow } from "./copySetTables";

/** A slide's texts: a title with emphasis markup and a plain subtitle. */
export type CopyPair = readonly [string, string];

const translatePair = ([title, subtitle]: readonly [string, string]): CopyPair => [translate(title), translate(subtitle)];

export const copySets: Readonly<Record<string, readonly CopyPair[]>> = Object.fromEntries(
  Object.entries(copySetRows).map(([id, pairs]) => [id, pairs.map(translatePair)]),
);

/** Used for a slide when neither the caller's pair nor the theme's pair has a title. */
export const fallbackCopy: CopyPair = translatePair(fallbackCopyRow);
