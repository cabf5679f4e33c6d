// What the background panel does, apart from the view.

import { normalizeHex, shadeHex } from "../../render/color";
import type { Background, SceneDocument } from "../../render/types";

export type BackgroundScope = "all" | "slide";

type AnyBackground = Partial<{ color: string; colors: string[]; base: string; blobs: { c: string }[]; grain: number; pattern: string }>;

/** A background of another type that keeps the old one's colours, grain and pattern. */
export function convertBackground(b: Background, type: string): Background {
  const old = b as AnyBackground;
  const c1 = old.color ?? old.colors?.[0] ?? old.base ?? "#111111";
  const c2 = old.colors?.[1] ?? old.blobs?.[0]?.c ?? shadeHex(normalizeHex(c1), 0.3);
  const kept = { ...(old.grain !== undefined ? { grain: old.grain } : {}), ...(old.pattern !== undefined ? { pattern: old.pattern } : {}) };
  switch (type) {
    case "none":
      return { type: "none" };
    case "solid":
      return { ...kept, type: "solid", color: c1 } as Background;
    case "linear":
      return { ...kept, type: "linear", colors: [c1, c2], angle: 160 } as Background;
    case "mesh":
      return {
        ...kept,
        type: "mesh",
        base: shadeHex(normalizeHex(c1), -0.6),
        blobs: [
          { x: 0.15, y: 0.1, r: 0.9, c: c1 },
          { x: 0.95, y: 0.55, r: 0.75, c: c2, a: 0.8 },
          { x: 0.3, y: 1, r: 0.8, c: shadeHex(normalizeHex(c2), 0.3), a: 0.6 },
        ],
      } as Background;
    default:
      return { ...kept, type: "image", src: null, color: c1, overlay: "#000000", overlayOpacity: 0.25, blur: 0 } as unknown as Background;
  }
}

/** The background the panel shows: the slide's own under the slide scope, else the document's. */
export function shownBackground(doc: SceneDocument, slideIndex: number, scope: BackgroundScope): Background {
  const own = scope === "slide" ? doc.slides[slideIndex]?.bg : undefined;
  return own ?? doc.bg;
}

/** The undo key of a background edit, or none. */
export function backgroundKey(scope: BackgroundScope, field: string | undefined): string | undefined {
  return field === undefined ? undefined : `bg:${scope}:${field}`;
}

/**
 * A mutation applying `change` to the background of the scope: the selected slide's own (a copy
 * of the document's when it has none), or the document's, which also drops every slide's own.
 */
export function backgroundEdit(scope: BackgroundScope, slideIndex: number, change: (bg: Background) => void): (doc: SceneDocument) => void {
  return (doc) => {
    if (scope === "slide") {
      const slide = doc.slides[slideIndex];
      if (!slide) return;
      slide.bg ??= structuredClone(doc.bg);
      change(slide.bg);
      return;
    }
    change(doc.bg);
    for (const slide of doc.slides) delete slide.bg;
  };
}

/** A change that makes the background a copy of `record`. */
export function replaceWith(record: Background): (bg: Background) => void {
  return (bg) => {
    const target = bg as unknown as Record<string, unknown>;
    for (const key of Object.keys(target)) delete target[key];
    Object.assign(target, structuredClone(record));
  };
}

/** A change giving every glow a new place and size; colours and alphas stay. */
export function shuffleGlows(random: () => number = Math.random): (bg: Background) => void {
  return (bg) => {
    if (bg.type !== "mesh") return;
    for (const blob of bg.blobs ?? []) {
      blob.x = random();
      blob.y = random() * 1.1 - 0.05;
      blob.r = 0.5 + random() * 0.5;
    }
  };
}

/** The colour a linear background's add button appends. */
export function nextGradientColor(colors: readonly string[]): string {
  return shadeHex(normalizeHex(colors[colors.length - 1] ?? "#111111"), 0.3);
}

/** The name of a background's type, as the preview shows it. */
export function backgroundTypeLabel(bg: Background): string {
  switch (bg.type) {
    case "solid":
      return "Solid";
    case "linear":
      return "Gradient";
    case "mesh":
      return "Mesh";
    case "image":
      return "Image";
    default:
      return "Transparent";
  }
}
