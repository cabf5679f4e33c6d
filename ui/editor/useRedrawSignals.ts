// The signals that make the editor's canvases draw again: the version counter, the drawing
// side's image-loaded callback, the check of the current document's fonts, the upload registry
// and the stage's size.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { fontsOfDoc, loadFonts, type FontRequest } from "../render/fonts";
import { onDrawingInput, setUploads } from "../render/images";
import type { SceneDocument } from "../render/types";
import { useRenderEnv } from "./useRenderEnv";

/** A counter raised to redraw every canvas, and its raise. */
export function useVersion(): [version: number, bump: () => void] {
  const [version, setVersion] = useState(0);
  const bump = useCallback(() => setVersion((v) => v + 1), []);
  return [version, bump];
}

/** While the view is open, a finished image load raises the version; closing stops it. */
export function useImageLoadedCallback(bump: () => void): void {
  // Set in the same commit as the canvases' first draws, which start the loads: a small picture
  // decoded before a passive effect ran would find no listener, and a canvas whose size never
  // changes (the store preview's) would keep showing an empty screen.
  const env = useRenderEnv();
  useLayoutEffect(() => onDrawingInput(env, bump), [env, bump]);
}

/** The font text that the page's font system is asked about. */
export const fontCheckText = (request: FontRequest) => `${request.italic ? "italic " : ""}${request.weight} 20px "${request.font}"`;

/**
 * The faces of `doc` that the page does not report as ready, each asked about once: a face in
 * `ready` (those the page reported before) is not asked again.
 */
export function missingFonts(doc: SceneDocument, check: (font: string) => boolean, ready: Set<string> = new Set()): FontRequest[] {
  const missing = new Map<string, FontRequest>();
  for (const request of fontsOfDoc(doc)) {
    const text = fontCheckText(request);
    if (ready.has(text) || missing.has(text)) continue;
    if (check(text)) ready.add(text);
    else missing.set(text, request);
  }
  return [...missing.values()];
}

/** Loads the faces the current document needs but the page lacks, then raises the version. */
export function useFontCheck(doc: SceneDocument, bump: () => void): void {
  // Faces once ready stay ready: typing asks the page about no face twice.
  const ready = useRef(new Set<string>());
  // The engine may call a face ready while its first load has failed and load it again a moment
  // later: every load of the page's fonts that ends redraws too.
  useEffect(() => {
    const fonts = typeof document === "undefined" ? undefined : document.fonts;
    if (!fonts?.addEventListener) return;
    fonts.addEventListener("loadingdone", bump);
    return () => fonts.removeEventListener("loadingdone", bump);
  }, [bump]);
  useEffect(() => {
    const fonts = typeof document === "undefined" ? undefined : document.fonts;
    if (!fonts) return;
    const missing = missingFonts(doc, (font) => fonts.check(font), ready.current);
    if (missing.length === 0) return;
    let live = true;
    void loadFonts(missing).then(() => {
      if (live) bump();
    });
    return () => {
      live = false;
    };
  }, [doc, bump]);
}

/** Hands the project's uploads to the drawing side on every render, so "up:" references resolve. */
export function useUploadRegistry(uploads: Readonly<Record<string, string>>): void {
  setUploads(useRenderEnv(), uploads);
}

/** The content-box size of the observed element, updated continuously; `measured` once it was read. */
export function useStageSize(
  element: RefObject<HTMLElement | null>,
  initial: { w: number; h: number },
): { w: number; h: number; measured: boolean } {
  const [size, setSize] = useState(() => ({ ...initial, measured: typeof ResizeObserver === "undefined" }));
  useLayoutEffect(() => {
    const node = element.current;
    if (!node || typeof ResizeObserver === "undefined") return;
    const update = (w: number, h: number) =>
      setSize((old) => (old.measured && old.w === w && old.h === h ? old : { w, h, measured: true }));
    // Read at once, before the frame is painted: what is drawn to the stage's size is drawn once.
    const style = getComputedStyle(node);
    const sum = (...lengths: string[]) => lengths.reduce((total, length) => total + (parseFloat(length) || 0), 0);
    const box = node.getBoundingClientRect();
    update(
      box.width - sum(style.paddingLeft, style.paddingRight, style.borderLeftWidth, style.borderRightWidth),
      box.height - sum(style.paddingTop, style.paddingBottom, style.borderTopWidth, style.borderBottomWidth),
    );
    const observer = new ResizeObserver(([entry]) => {
      if (!entry) return;
      const { width, height } = entry.contentRect;
      update(width, height);
    });
    observer.observe(node);
    return () => observer.disconnect();
  }, [element]);
  return size;
}
