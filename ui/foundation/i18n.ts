import { pageRecordStore } from "./storage";
import { mergeOrder, patternSources } from "./texts";
import {
  createTranslator,
  languageStorageKey,
  localeOf,
  readLanguage,
  type TranslateParams,
  type UiLanguage,
  type UiLocale,
} from "./translator";

export type { TranslateParams, UiLanguage, UiLocale } from "./translator";

// The interface language is read once, when the script starts, and stays fixed for the life
// of the page: catalogues translated at start keep their texts, and a change reloads.

// Storage that refuses access reads as no choice at all: English.
export const uiLanguage: UiLanguage = readLanguage(() => (typeof window === "undefined" ? null : pageRecordStore.read(languageStorageKey)));
export const uiLocale: UiLocale = localeOf(uiLanguage);

const translator = createTranslator(uiLanguage, mergeOrder, patternSources);

// The page is written with "pt-BR"; it must carry the language actually in force.
if (typeof document !== "undefined") document.documentElement.lang = uiLocale;

/** The text of `key` in the interface language, with its placeholders filled from `params`. */
export function translate(key: string, params?: TranslateParams): string {
  return translator.translate(key, params);
}

/** The interface-language text of a sentence the host returned, with any values it holds. */
export function translateHostMessage(message: string): string {
  return translator.translateHostMessage(message);
}

/** Stores the choice and reloads the page, which then starts in that language. */
export function setLanguage(code: string): void {
  try {
    pageRecordStore.write(languageStorageKey, code);
  } catch {
    // A storage that cannot be written still reloads; the page comes back as it was stored.
  }
  window.location.reload();
}
