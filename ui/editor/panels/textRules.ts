// What the text panel does to layers, apart from the view.

import { translate } from "../../foundation/i18n";
import { layerText } from "../../render/text";
import { textStyleFields, type Layer, type TextLayer } from "../../document/scene/layers";
import type { SceneDocument, Slide } from "../../render/types";

const weightNames: Readonly<Record<number, string>> = { 400: "Regular", 600: "Semi", 700: "Bold", 800: "Extra", 900: "Black" };

/** The name of a font weight, or its number when it has none. */
export function weightLabel(weight: number): string {
  if (weight === 500) return translate("Medium");
  return weightNames[weight] ?? String(weight);
}

export type TextRole = "title" | "subtitle" | "label";

function isText(layer: Layer): layer is TextLayer {
  return layer.type === "text";
}

/** A new text layer of `role` for `slide`, styled after the slide's own texts. */
export function newTextLayer(doc: SceneDocument, slide: Slide, role: TextRole | string, id: string): TextLayer {
  const texts = slide.layers.filter(isText);
  const like = texts.find((layer) => layer.role === role) ?? texts[0];
  const half = doc.ref.h / 2;
  const common = {
    id,
    type: "text" as const,
    role,
    x: doc.ref.w / 2,
    align: "center",
    font: like?.font ?? "Inter Variable",
    color: like?.color ?? "#ffffff",
    accent: like?.accent ?? "#9db4ff",
    ...(like?.accentFont !== undefined ? { accentFont: like.accentFont } : {}),
    ...(like?.accentScale !== undefined ? { accentScale: like.accentScale } : {}),
  };
  if (role === "title") {
    const title = like?.role === "title" ? like : undefined;
    return {
      ...common,
      text: translate("Your *highlight*\nhere"),
      y: half * 0.6,
      w: 860,
      weight: title?.weight ?? 800,
      size: Math.round((title?.size ?? 100) * 0.85),
      lh: like?.lh ?? 1.05,
      ls: like?.ls ?? -0.03,
      ...(like?.upper !== undefined ? { upper: like.upper } : {}),
    };
  }
  if (role === "subtitle") {
    return {
      ...common,
      text: translate("A short line about the benefit"),
      y: half * 0.85,
      w: 780,
      weight: 500,
      size: 40,
      lh: 1.3,
      ls: 0,
      color: like?.role === "subtitle" ? like.color : "#c9c9d4",
    };
  }
  return {
    ...common,
    text: translate("NEW"),
    y: half * 0.3,
    w: 600,
    weight: 800,
    size: 30,
    lh: 1.2,
    ls: 0.12,
    upper: true,
    color: like?.accent ?? "#9db4ff",
  };
}

/**
 * The fields that write `value` as the layer's `field` in `locale`: the field itself in the base
 * language, otherwise that language's entry of `i18n`, the other languages' entries kept.
 */
export function localizedFields(layer: Layer, field: string, value: string, locale: string, baseLocale: string): Partial<Layer> {
  if (locale === baseLocale) return { [field]: value } as Partial<Layer>;
  return { i18n: { ...layer.i18n, [locale]: { ...layer.i18n?.[locale], [field]: value } } };
}

/** The label of a text layer's pick button: its text without markup, on one line, 40 characters at most. */
export function pickLabel(layer: Layer, locale: string): string {
  return layerText(layer, "text", locale).replace(/[*_]/g, "").replace(/\n/g, " ").slice(0, 40);
}

/** A mutation giving every other text of `source`'s role, on every slide, the source's style. */
export function copyStyleToRole(source: TextLayer): (doc: SceneDocument) => void {
  return (doc) => {
    for (const slide of doc.slides)
      for (const layer of slide.layers) {
        if (!isText(layer) || layer.id === source.id || layer.role !== source.role) continue;
        const target = layer as unknown as Record<string, unknown>;
        for (const field of textStyleFields) {
          const value = source[field];
          if (value === undefined) delete target[field];
          else target[field] = value;
        }
      }
  };
}

/** The label of the button that copies a text's style, by its role. */
export function copyStyleLabel(role: string | undefined): string {
  if (role === "title") return "Use this style on all titles";
  if (role === "subtitle") return "Use this style on all subtitles";
  return "Use this style on all text";
}
