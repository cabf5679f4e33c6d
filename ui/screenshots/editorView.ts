// The screenshot editor's view rules, apart from React: modes and panels, the selection reset,
// the card size and the language menu.

import { isStoreLocale } from "../foundation/packageLayout";
import { editorTabs, type PanelId } from "../editor/editorTabs";
import type { EditorMode } from "./editorOps";

export type { PanelId } from "../editor/editorTabs";
export type { EditorMode } from "./editorOps";

/** The rail's entries: the templates only for the banner. */
export function railTabs(mode: EditorMode): (typeof editorTabs)[number][] {
  return editorTabs.filter((tab) => tab.id !== "layouts" || mode === "banner");
}

/** The panel after a change of mode: templates on entering the banner, themes on leaving it from them. */
export function panelAfterModeChange(panel: PanelId, from: EditorMode, to: EditorMode): PanelId {
  if (from === to) return panel;
  if (to === "banner") return "layouts";
  return panel === "layouts" ? "themes" : panel;
}

export interface Selection {
  slide: number;
  layer: string | null;
}

export const firstSlideSelection: Selection = { slide: 0, layer: null };

/** A change of mode or of the project's format starts again at the first slide. */
export function selectionAfter(
  selection: Selection,
  before: { mode: EditorMode; format: string },
  after: { mode: EditorMode; format: string },
): Selection {
  return before.mode === after.mode && before.format === after.format ? selection : firstSlideSelection;
}

export const bannerAspect = 500 / 1024;

/** Height over width of the slides shown: the banner's, or the format's. */
export function slideAspect(mode: EditorMode, format: { width: number; height: number }): number {
  return mode === "banner" ? bannerAspect : format.height / format.width;
}

/** The width of a slide card in CSS pixels for the stage's content size. */
export function cardWidth(mode: EditorMode, stage: { w: number; h: number }, aspect: number): number {
  if (mode === "banner") return Math.min(Math.max(280, stage.w - 120), 760);
  return Math.round(Math.min(Math.max(150, (stage.h - 230) / aspect), 380));
}

/** The stage's size until it is first measured. */
export const initialStageSize = { w: 900, h: 700 };

export const previewMinWindowWidth = 1280;

/** Whether the store preview shows when the editor opens in a window this wide. */
export function previewShownAtOpening(windowWidth: number): boolean {
  return windowWidth >= previewMinWindowWidth;
}

/** The shape of a language code: letters and digits in groups joined by one "-". */
export const exportLocalePattern = /^[a-zA-Z0-9]+(?:-[a-zA-Z0-9]+)*$/;

/** Language codes that a store package can carry: of that shape, and a store language to the installer. */
export function isExportLocale(code: string): boolean {
  return exportLocalePattern.test(code) && isStoreLocale(code);
}

/**
 * The project with the typed language added and made current, or null when the text is empty,
 * already a language of the project, or a code that no package could carry.
 */
export function withAddedLanguage<P extends { locale: string; locales: readonly string[] }>(project: P, typed: string): P | null {
  const code = typed.trim();
  if (!code || project.locales.includes(code) || !isExportLocale(code)) return null;
  return { ...project, locales: [...project.locales, code], locale: code };
}

/** The project with `code` as its current language, or the same project when it already is. */
export function withLanguage<P extends { locale: string }>(project: P, code: string): P {
  return project.locale === code ? project : { ...project, locale: code };
}
