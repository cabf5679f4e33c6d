// The theme catalogue: 34 themes in picker order and the blank theme that serves every
// document whose theme id is not listed, with the categories' names. Built once per language,
// the language its caller asks for.
import { titleTypographyFields, type TitleTypography } from "../document/scene/layers";
import { perLanguage, type Translator } from "../foundation/i18n";
import { copyCatalogue, type CopyPair } from "./copySets";
import type { NamedPalette } from "./palettes";
import { buildThemePalettes } from "./themePalettes";
import { categoryRows, themeRows, type ThemeRow } from "./themeTables";

export type DecorKind = "orbs" | "ring" | "blob" | "sparkle" | "none";

/** A theme; its title typography (`size` the largest title size) as the text layer has it. */
export interface Theme extends TitleTypography {
  id: string;
  name: string;
  category: string;
  body: string;
  decor: string;
  /** Sample screen kind per slide, taken cyclically; empty for the blank theme. */
  ph: string[];
  /** Composition index per slide, taken cyclically. */
  order: number[];
  copy: readonly CopyPair[];
  stickers?: string[];
  chips?: string[];
  bubbles?: string[];
  stats?: [string, string][];
  palettes: NamedPalette[];
}

export type ThemeFields = Partial<Omit<Theme, "id" | "name" | "category">>;

/** Builds a theme from the defaults with the given fields on top (whole values replace). */
export function makeTheme(id: string, name: string, category: string, fields: ThemeFields): Theme {
  return {
    id,
    name,
    category,
    font: "Inter Variable",
    weight: 800,
    size: 104,
    lh: 1.02,
    ls: -0.03,
    body: "Inter Variable",
    decor: "orbs",
    ph: ["feed", "chat", "stats", "grid", "player"],
    order: [0, 1, 2, 3, 4],
    copy: [],
    palettes: [],
    ...fields,
  };
}

// Texts shown as written in every language.
const fixedTexts = new Set([
  "Aurora",
  "Neural",
  "Pulse",
  "Cinema",
  "Stream",
  "Voyage",
  "Atlas",
  "Campus",
  "Mentor",
  "Offline",
  "downloads",
  "Hi-fi",
  "shows",
  "GPS",
  "5 min",
  "4K",
  "24/7",
  "1:1",
  "2 min",
  "10 min",
  "24h",
  "Flashcards",
  "Quizzes",
  "Podcasts",
  "¿Qué tal? 👋",
]);

// Two theme names follow the language itself rather than the translation table.
function themeName(row: ThemeRow, translator: Translator, label: (text: string) => string): string {
  if (row.id === "bubble") return translator.language === "pt" ? "Bolha" : "Bubble";
  if (row.id === "sinal") return translator.language === "pt" ? "Sinal" : "Volume";
  return label(row.name);
}

// Only shopping and productivity apps show the figures screen; the others show progress.
function screensFor(category: string, ph: readonly string[]): string[] {
  const figures = category === "shopping" || category === "productivity";
  return ph.map((kind) => (kind === "stats" && !figures ? "progress" : kind));
}

/** Gives the theme a typography field of its row; one the row leaves out or sets false stays absent. */
function copyTypography<Field extends keyof TitleTypography>(fields: Partial<TitleTypography>, row: TitleTypography, field: Field): void {
  const value = row[field];
  if (value !== undefined && value !== false) fields[field] = value;
}

function themeOf(row: ThemeRow, palettes: NamedPalette[], translator: Translator): Theme {
  const label = (text: string) => (fixedTexts.has(text) ? text : translator.translate(text));
  const fields: ThemeFields = {
    body: row.body,
    decor: row.decor,
    ph: screensFor(row.category, row.ph),
    order: [...row.order],
    copy: copyCatalogue(translator.language).sets[row.copy],
    palettes,
  };
  for (const field of titleTypographyFields) copyTypography(fields, row, field);
  if (row.stickers) fields.stickers = [...row.stickers];
  if (row.chips) fields.chips = row.chips.map(label);
  if (row.bubbles) fields.bubbles = row.bubbles.map(label);
  if (row.stats) fields.stats = row.stats.map(([value, caption]) => [label(value), label(caption)]);
  return makeTheme(row.id, themeName(row, translator, label), row.category, fields);
}

export interface ThemeCatalogue {
  /** The 34 themes in picker order; the blank theme is not among them. */
  readonly themes: readonly Theme[];
  readonly blank: Theme;
  /** The eight [id, label] pairs of the theme categories, in chip order. */
  readonly categories: readonly (readonly [string, string])[];
}

/** The theme catalogue with its names and texts in one language. */
export const themeCatalogue = perLanguage((translator: Translator): ThemeCatalogue => {
  const palettesById = buildThemePalettes(translator.translate);
  const all = themeRows.map((row) => themeOf(row, palettesById[row.id] ?? [], translator));
  return {
    themes: all.filter((theme) => theme.id !== "blank"),
    blank: all.find((theme) => theme.id === "blank")!,
    categories: categoryRows.map(([id, text]) => [id, translator.translate(text)]),
  };
});

/**
 * The theme's palette for a document's palette index: past the end gives the last palette.
 * Indexes no caller writes (negative, fractional, not a number) give the first, so that a
 * damaged stored index still draws.
 */
export function paletteAt(theme: Theme, index: number): NamedPalette {
  const whole = Number.isFinite(index) ? Math.max(0, Math.floor(index)) : 0;
  return theme.palettes[Math.min(whole, theme.palettes.length - 1)]!;
}

/** The theme of the catalogue with that id, else its blank theme. */
export function findTheme(id: string, catalogue: ThemeCatalogue): Theme {
  return catalogue.themes.find((theme) => theme.id === id) ?? catalogue.blank;
}
