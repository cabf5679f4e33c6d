import { pageRecordStore } from "./storage";
import { mergeOrder, patternSources } from "./texts";
import {
  createTranslator,
  languageStorageKey,
  localeOf,
  readLanguage,
  type TranslateParams,
  type Translator,
  type UiLanguage,
  type UiLocale,
} from "./translator";

export type { TranslateParams, Translator, UiLanguage, UiLocale } from "./translator";

// The interface language is read once, when the script starts, and stays fixed for the life
// of the page: catalogues translated at start keep their texts, and a change reloads.

// Storage that refuses access reads as no choice at all: English.
export const uiLanguage: UiLanguage = readLanguage(() => (typeof window === "undefined" ? null : pageRecordStore.read(languageStorageKey)));
export const uiLocale: UiLocale = localeOf(uiLanguage);

const translator = createTranslator(uiLanguage, mergeOrder, patternSources);

// The page is written with "pt-BR"; it must carry the language actually in force.
if (typeof document !== "undefined") document.documentElement.lang = uiLocale;

const otherTranslators = new Map<UiLanguage, Translator>();

/** The translator of `language`: the page's own for the interface language, else one made on first use. */
export function translatorFor(language: UiLanguage): Translator {
  if (language === uiLanguage) return translator;
  let made = otherTranslators.get(language);
  if (!made) {
    made = createTranslator(language, mergeOrder, patternSources);
    otherTranslators.set(language, made);
  }
  return made;
}

/**
 * `build` for each language, made with that language's translator on first use and kept: for
 * catalogues whose texts are translated once.
 */
export function perLanguage<T>(build: (translator: Translator) => T): (language: UiLanguage) => T {
  const built = new Map<UiLanguage, T>();
  return (language) => {
    let value = built.get(language);
    if (value === undefined) {
      value = build(translatorFor(language));
      built.set(language, value);
    }
    return value;
  };
}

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
