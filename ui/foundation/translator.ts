import type { TextTable } from "./texts/types";

// The pure core of the interface language: a translator made from a language and the
// tables, so that both languages can be exercised side by side without reloading a page.

export type UiLanguage = "en" | "pt";
export type UiLocale = "en-US" | "pt-BR";
export type TranslateParams = Readonly<Record<string, string | number>>;

export interface Translator {
  readonly language: UiLanguage;
  translate(key: string, params?: TranslateParams): string;
  translateHostMessage(message: string): string;
}

/** The local-storage key of the stored language choice. */
export const languageStorageKey = "corvane-lang";

/** Only the exact stored value "pt" selects Portuguese; anything else, or nothing, is English. */
export function languageFromStored(value: string | null | undefined): UiLanguage {
  return value === "pt" ? "pt" : "en";
}

/** Reads the stored choice through `read`; a storage that raises reads as no choice. */
export function readLanguage(read: () => string | null | undefined): UiLanguage {
  try {
    return languageFromStored(read());
  } catch {
    return "en";
  }
}

export function localeOf(language: UiLanguage): UiLocale {
  return language === "pt" ? "pt-BR" : "en-US";
}

/** Merges the tables in the order given; a key repeated in a later table takes its text. */
export function mergeTables(tables: readonly TextTable[]): Map<string, string> {
  const merged = new Map<string, string>();
  for (const table of tables) for (const [english, portuguese] of table) merged.set(english, portuguese);
  return merged;
}

const placeholder = /\{([A-Za-z0-9_]+)\}/g;

/** The placeholder names of a text from left to right, repeats included. */
export function placeholderNames(text: string): string[] {
  return Array.from(text.matchAll(placeholder), (m) => m[1] ?? "");
}

/**
 * Replaces, in one left-to-right scan, every placeholder whose name `lookup` knows by its
 * value. Inserted values are never scanned again, so a value holding braces stays as it is.
 */
function fill(text: string, lookup: (name: string) => string | undefined): string {
  return text.replace(placeholder, (whole, name: string) => lookup(name) ?? whole);
}

export function fillPlaceholders(text: string, params: TranslateParams): string {
  return fill(text, (name) => {
    if (!Object.prototype.hasOwnProperty.call(params, name)) return undefined;
    const value = params[name];
    // String() writes a number in its shortest decimal form (3, 0.5, 1200).
    return value === undefined || value === null ? undefined : String(value);
  });
}

interface MessagePattern {
  matcher: RegExp;
  template: string;
  names: string[];
}

/**
 * Compiles one key into a matcher over a whole message. Each placeholder takes one or more
 * characters of any kind, line breaks included, as few as the rest of the key allows; the
 * backtracking of lazy groups gives exactly the shortest-first division from left to right.
 * Everything else, braces that open no placeholder included, matches itself.
 */
export function compilePattern(key: string): RegExp {
  let source = "^";
  let last = 0;
  for (const m of key.matchAll(placeholder)) {
    source += escapeLiteral(key.slice(last, m.index)) + "([\\s\\S]+?)";
    last = m.index + m[0].length;
  }
  return new RegExp(source + escapeLiteral(key.slice(last)) + "$");
}

function escapeLiteral(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\/-]/g, "\\$&");
}

/**
 * Builds a translator. `tables` are merged in the order given; `patternSources` lists, in
 * order, the tables whose keys with placeholders become host-message patterns.
 */
export function createTranslator(language: UiLanguage, tables: readonly TextTable[], patternSources: readonly TextTable[]): Translator {
  const translations = mergeTables(tables);
  let patternCache: MessagePattern[] | undefined;

  const lookup = (key: string): string | undefined => {
    const text = translations.get(key);
    return text ? text : undefined;
  };

  const patterns = (): MessagePattern[] => {
    if (!patternCache) {
      patternCache = [];
      for (const table of patternSources) {
        for (const [english, portuguese] of table) {
          if (!english.includes("{")) continue;
          const names = placeholderNames(english);
          if (names.length === 0) continue;
          patternCache.push({ matcher: compilePattern(english), template: portuguese, names });
        }
      }
    }
    return patternCache;
  };

  const translate = (key: string, params?: TranslateParams): string => {
    const text = (language === "pt" ? lookup(key) : undefined) ?? key;
    return params ? fillPlaceholders(text, params) : text;
  };

  const translateHostMessage = (message: string): string => {
    if (language !== "pt") return message;
    const exact = lookup(message);
    if (exact !== undefined) return exact;
    for (const pattern of patterns()) {
      const match = pattern.matcher.exec(message);
      if (!match) continue;
      // Each name takes the text of its first occurrence in the key, translated in its
      // own right; the capture is always shorter than the message, so this ends.
      const captured = new Map<string, string>();
      pattern.names.forEach((name, i) => {
        const value = match[i + 1];
        if (value !== undefined && !captured.has(name)) captured.set(name, value);
      });
      return fill(pattern.template, (name) => {
        const text = captured.get(name);
        return text === undefined ? undefined : translateHostMessage(text);
      });
    }
    return message;
  };

  return { language, translate, translateHostMessage };
}
