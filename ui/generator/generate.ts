// The document generator: every new or regenerated screenshot set, banner and mockup scene is
// built here from a theme, a palette, a reference frame and a device model.
import { translatorFor, type UiLanguage } from "../foundation/i18n";
import type { BadgeLayer, Layer, TextLayer } from "../document/scene/layers";
import type { BrandPalette, RefFrame, SceneDocument, Slide } from "../render/types";
import { slideCompositions, type Screens } from "./compositions";
import { copyCatalogue, type CopyPair } from "./copySets";
import { sampleScreenRef, type LayoutContext } from "./layers";
import { clampBadgeX, placeStickers } from "./placement";
import { layoutBuilders } from "./layouts";
import type { Palette } from "./palettes";
import { findTheme, paletteAt, themeCatalogue } from "./themes";

export { newId } from "./ids";

export interface GenerateOptions {
  /** Theme id; an id outside the catalogue gives the blank theme. */
  theme: string;
  /** Palette index; drawing uses the last palette when it is past the end. */
  palette: number;
  ref: RefFrame;
  /** Device model id of the compositions and layouts. */
  model: string;
  /** A banner or mockup layout id: one slide by that layout. Unknown ids count as absent. */
  layout?: string;
  /** Number of slides without a layout (5 when absent). */
  count?: number;
  /** Colours used instead of the theme's palette. */
  brand?: BrandPalette;
  /** Texts per slide, taken cyclically; absent or empty means the theme's texts. */
  copy?: readonly CopyPair[];
  /** Per slide, a screen reference that replaces the slide's first sample screen. */
  keepScreens?: readonly string[];
  /** Plain mode: no stickers, no badges but chips, and chips show `tags`. */
  plain?: boolean;
  tags?: readonly string[];
  /** Gives each slide and layer its id. */
  newId: () => string;
  /** The language of the theme's texts and of the texts the generator writes itself. */
  language: UiLanguage;
}

function pairFor(v: number, copy: readonly CopyPair[], themeCopy: readonly CopyPair[], fallback: CopyPair): CopyPair {
  const candidates = [copy[v % copy.length], themeCopy.length > 0 ? themeCopy[v % themeCopy.length] : undefined];
  return candidates.find((pair) => pair !== undefined && pair[0] !== "") ?? fallback;
}

// Plain mode keeps the user's own tag texts on the chips, in turn across the document, and
// drops every other badge and every sticker.
function plainLayers(layers: Layer[], tags: readonly string[], counter: { c: number }): Layer[] {
  const kept: Layer[] = [];
  for (const layer of layers) {
    if (layer.type === "sticker") continue;
    if (layer.type !== "badge") {
      kept.push(layer);
      continue;
    }
    if (layer.kind !== "chip" || tags.length === 0) continue;
    const title = tags[counter.c % tags.length]!;
    counter.c += 1;
    const { icon: _icon, ...chip } = layer;
    kept.push({ ...chip, title, x: clampBadgeX(title, chip.size, chip.x) });
  }
  return kept;
}

/**
 * A new document from the options alone: the same options, with an id function that answers
 * the same sequence, give the same document.
 */
export function generateDocument(options: GenerateOptions): SceneDocument {
  const theme = findTheme(options.theme, themeCatalogue(options.language));
  const fallback = copyCatalogue(options.language).fallback;
  const palette: Palette = options.brand ?? paletteAt(theme, options.palette);
  const copy = options.copy && options.copy.length > 0 ? options.copy : theme.copy;
  const wide = options.ref.h < 0.9 * options.ref.w;
  const context: LayoutContext = {
    theme,
    palette,
    model: options.model,
    height: options.ref.h,
    newId: options.newId,
    translate: translatorFor(options.language).translate,
  };
  // Layout ids come from stored documents: only the table's own entries count, never a name
  // that every object answers to, such as "constructor".
  const builder =
    options.layout !== undefined && Object.hasOwn(layoutBuilders, options.layout) ? layoutBuilders[options.layout] : undefined;
  // A document always has a slide: a count below one (which no caller passes) makes one.
  const count = builder ? 1 : Math.max(1, Math.floor(options.count ?? 5) || 1);
  const counter = { c: 0 };
  const slides: Slide[] = [];
  for (let v = 0; v < count; v++) {
    const pair = pairFor(v, copy, theme.copy, fallback);
    const kept = options.keepScreens?.[v];
    const screens: Screens = [
      kept ? kept : sampleScreenRef(theme, palette, v),
      sampleScreenRef(theme, palette, v + 1),
      sampleScreenRef(theme, palette, v + 2),
    ];
    let layers: Layer[];
    if (builder) layers = builder(context, pair, screens);
    else if (wide) layers = layoutBuilders["b-classic"]!(context, pair, screens, v);
    else {
      const k = theme.order[v % theme.order.length]! % 9;
      layers = slideCompositions[k]!(context, pair, screens);
      layers.push(...placeStickers(context, v, k, layers));
    }
    if (options.plain) layers = plainLayers(layers, options.tags ?? [], counter);
    slides.push({ id: options.newId(), layers });
  }
  const doc: SceneDocument = {
    theme: theme.id,
    palette: options.palette,
    bg: structuredClone(palette.bg),
    slides,
    ref: { ...options.ref },
  };
  if (builder) doc.layout = options.layout;
  if (options.brand) doc.brand = structuredClone(options.brand);
  if (options.plain) doc.plain = true;
  return doc;
}

const documentCache = new Map<string, SceneDocument>();

function cacheKey(options: GenerateOptions): string {
  return [
    options.theme,
    String(options.palette),
    String(options.ref.h),
    options.model,
    options.layout ?? "",
    String(options.count ?? 5),
    options.brand ? JSON.stringify(options.brand) : "",
    options.language,
  ].join("|");
}

// Shared documents are frozen outside production builds, so that a caller that changes one
// fails at once instead of silently changing every other preview.
const freezeShared = (import.meta as { env?: { MODE?: string } }).env?.MODE !== "production";

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const child of Object.values(value)) deepFreeze(child);
  }
  return value;
}

/**
 * The shared preview document of these options, generated on first use and never evicted.
 * Texts, kept screens, plain mode, tags, ref.w and the id function are not part of the key: the
 * first call decides. The result must not be changed.
 */
export function cachedDocument(options: GenerateOptions): SceneDocument {
  const key = cacheKey(options);
  let doc = documentCache.get(key);
  if (!doc) {
    doc = generateDocument(options);
    if (freezeShared) deepFreeze(doc);
    documentCache.set(key, doc);
  }
  return doc;
}

function firstText(slide: Slide, role: string): TextLayer | undefined {
  return slide.layers.find((layer): layer is TextLayer => layer.type === "text" && layer.role === role);
}

/**
 * What a regeneration without a theme change carries over from a branded document: the brand,
 * each slide's title and subtitle, and in plain mode the chip texts as tags.
 */
export function brandCarryOver(doc: SceneDocument): Partial<GenerateOptions> {
  if (!doc.brand) return {};
  const carried: Partial<GenerateOptions> = {
    brand: doc.brand,
    copy: doc.slides.map((slide): CopyPair => [firstText(slide, "title")?.text ?? "", firstText(slide, "subtitle")?.text ?? ""]),
  };
  if (doc.plain) {
    carried.plain = true;
    carried.tags = doc.slides.flatMap((slide) =>
      slide.layers.filter((layer): layer is BadgeLayer => layer.type === "badge" && layer.kind === "chip").map((chip) => chip.title ?? ""),
    );
  }
  return carried;
}

/** Copies the first title and subtitle texts (and their translations) between two slides. */
export function copyTitles(from: Slide, to: Slide): void {
  for (const role of ["title", "subtitle"]) {
    const source = firstText(from, role);
    const target = firstText(to, role);
    if (!source || !target) continue;
    target.text = source.text;
    if (source.i18n) target.i18n = structuredClone(source.i18n);
  }
}
