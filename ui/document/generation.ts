// What the app generates its documents with: random ids and the interface language.
import { uiLanguage } from "../foundation/i18n";
import type { GenerateOptions } from "../generator/generate";
import { newId } from "../generator/ids";

/** The id function and language of every document the app generates. */
export const appGeneration: Pick<GenerateOptions, "newId" | "language"> = { newId, language: uiLanguage };
