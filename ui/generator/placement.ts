// Placement rules of the generator: decorations by theme kind, title fitting by an average
// glyph width per font, the stacked and side-by-side text blocks, and stickers pinned to the
// edges of the devices. Positions are reference units.
import { deviceHeight } from "../render/devices";
import type { DeviceLayer, Layer, ShapeLayer, StickerLayer, TextLayer } from "../document/scene/layers";
import type { CopyPair } from "./copySets";
import { shapeLayer, stickerLayer, subtitleLayer, titleLayer, type LayoutContext } from "./layers";

/** The decoration layers of the theme's decor kind for one decoration index. */
export function themeDecorations(context: LayoutContext, index: number): ShapeLayer[] {
  const { palette, height: H } = context;
  const A = palette.accent;
  const o = palette.dark ? 0.22 : 0.3;
  const odd = index % 2 === 1;
  switch (context.theme.decor) {
    case "orbs":
      return odd
        ? [shapeLayer(context, "circle", 880, 0.72 * H, 380, [A, "rgba(255,255,255,0)"], { opacity: o })]
        : [shapeLayer(context, "circle", 140, 0.5 * H, 420, [A, "rgba(255,255,255,0)"], { opacity: o })];
    case "ring":
      return [shapeLayer(context, "ring", odd ? 150 : 860, 0.6 * H, 640, A, { opacity: 0.9 * o, thick: 0.05 })];
    case "blob":
      return [shapeLayer(context, "blob", odd ? 860 : 120, 0.62 * H, 640, A, { opacity: palette.dark ? 0.2 : 0.32, rot: 40 * index })];
    case "sparkle":
      return [
        shapeLayer(context, "sparkle", odd ? 150 : 860, 0.2 * H, 150, A, { opacity: 0.8, rot: 8 }),
        shapeLayer(context, "sparkle", odd ? 880 : 110, 0.58 * H, 80, A, { opacity: 0.55 }),
      ];
    default:
      return [];
  }
}

/** The theme's decorations, none of them lower than the frame's bottom edge. */
export function layoutDecorations(context: LayoutContext, index: number): ShapeLayer[] {
  return themeDecorations(context, index).map((layer) => ({ ...layer, y: Math.min(layer.y, context.height) }));
}

/** Scale of badges on frames of other heights: H / 1000 held within 0.5..1.5. */
export function badgeScale(context: LayoutContext): number {
  return Math.min(1.5, Math.max(0.5, context.height / 1000));
}

/**
 * The estimated half width of a chip or speech bubble of this text and size, with a margin: a
 * badge centred at least this far from a side stays inside the frame. Lengths are UTF-16 code
 * units, as for titles.
 */
export function badgeHalfWidth(title: string, size: number): number {
  return 0.29 * title.length * size + 1.4 * size;
}

/** Centres a badge of this text and size on x, moved in where it would leave the frame. */
export function clampBadgeX(title: string, size: number, x: number): number {
  const k = badgeHalfWidth(title, size);
  return Math.max(k, Math.min(1000 - k, x));
}

/** Average glyph width in em of the title fonts; every other font counts 0.58. */
export const fontWidthFactors: Readonly<Record<string, number>> = {
  Anton: 0.5,
  "Instrument Serif": 0.46,
  "DM Serif Display": 0.54,
  "Archivo Black": 0.76,
  Rubik: 0.65,
  "Fraunces Variable": 0.62,
};

function lineCount(text: string): number {
  return text.split("\n").length;
}

/**
 * The largest title size, at most maxSize, at which the longest line of the title fits the
 * width by the theme's average glyph width. Markup characters do not count; lengths are UTF-16
 * code units, so an emoji outside the basic plane counts two.
 */
export function fitTitleSize(context: LayoutContext, title: string, width: number, maxSize: number): number {
  const longest = Math.max(...title.split("\n").map((line) => line.replace(/[*_]/g, "").length));
  if (longest === 0) return maxSize;
  const factor = fontWidthFactors[context.theme.font] ?? 0.58;
  return Math.min(maxSize, width / (longest * factor));
}

/** The title size cap of a slide: a little smaller on frames below 1500 units. */
export function titleCap(context: LayoutContext): number {
  return context.theme.size * (context.height < 1500 ? 0.9 : 1);
}

export interface TitleBlockOptions {
  align?: string;
  w?: number;
  top?: number;
  x?: number;
}

/** A title over a subtitle on one x; `bottom` is where the devices may start. */
export function titleBlock(
  context: LayoutContext,
  pair: CopyPair,
  options: TitleBlockOptions = {},
): { layers: TextLayer[]; bottom: number } {
  const [title, subtitle] = pair;
  const H = context.height;
  const align = options.align ?? "center";
  const w = options.w ?? 880;
  const size = fitTitleSize(context, title, w, titleCap(context));
  const T = lineCount(title) * size * context.theme.lh;
  const top = options.top ?? 0.066 * H;
  const x = options.x ?? (align === "center" ? 500 : 70 + w / 2);
  // The subtitle is estimated at size 40, 0.52 em per character over 92 % of the width.
  const S = Math.ceil((subtitle.length * 40 * 0.52) / (0.92 * w)) * 40 * 1.3;
  return {
    layers: [
      titleLayer(context, title, { y: top + T / 2, size, x, w, align }),
      subtitleLayer(context, subtitle, { y: top + T + 26 + S / 2, x, w: 0.9 * w, align }),
    ],
    bottom: top + T + 26 + S,
  };
}

export interface TextBlockOptions {
  /** Vertical centre as a share of H (0.5 when absent). */
  cy?: number;
  /** Factor on the base title size. */
  scale?: number;
}

/** The side-by-side text block of the banner and mockup layouts. */
export function layoutTextBlock(
  context: LayoutContext,
  pair: CopyPair,
  x: number,
  w: number,
  align = "left",
  options: TextBlockOptions = {},
): TextLayer[] {
  const [title, subtitle] = pair;
  const { theme, height: H } = context;
  const base = H > 1150 ? theme.size * 0.86 : Math.min(theme.size * 0.62, 0.17 * H);
  const size = fitTitleSize(context, title, w, base * (options.scale ?? 1));
  const T = lineCount(title) * size * theme.lh;
  const s = Math.max(18, 0.32 * size);
  const y = H * (options.cy ?? 0.5) - 1.6 * s;
  return [
    titleLayer(context, title, { x, y, w, size, align }),
    subtitleLayer(context, subtitle, { x, y: y + T / 2 + 1.9 * s, w, size: s, align }),
  ];
}

/** Sticker slots by composition: (side, share of the tallest device's height below its top). */
export const stickerSlots: Readonly<Record<number, readonly (readonly [number, number])[]>> = {
  0: [
    [-1, 0.3],
    [1, 0.62],
  ],
  3: [
    [1, 0.5],
    [-1, 0.75],
  ],
  5: [],
  8: [
    [1, 0.16],
    [-1, 0.72],
  ],
};
const defaultSlots: readonly (readonly [number, number])[] = [
  [1, 0.25],
  [-1, 0.6],
];

/** Stickers pinned to the outer edges of the slide's devices, half over the frame. */
export function placeStickers(context: LayoutContext, slideIndex: number, composition: number, layers: readonly Layer[]): StickerLayer[] {
  const stickers = context.theme.stickers ?? [];
  const devices = layers.filter((layer): layer is DeviceLayer => layer.type === "device");
  if (stickers.length === 0 || devices.length === 0) return [];
  const heights = devices.map((d) => deviceHeight(d.model, d.w));
  const top = Math.min(...devices.map((d, i) => d.y - heights[i]! / 2));
  const tall = Math.max(...heights);
  const clampEdge = (v: number) => Math.min(915, Math.max(85, v));
  const edge = (side: number) =>
    clampEdge(side < 0 ? Math.min(...devices.map((d) => d.x - d.w / 2)) : Math.max(...devices.map((d) => d.x + d.w / 2)));
  const slots = stickerSlots[composition] ?? defaultSlots;
  return slots.map(([side, f], v) =>
    stickerLayer(
      context,
      stickers[(2 * slideIndex + v) % stickers.length]!,
      edge(side),
      Math.round(Math.min(context.height - 120, top + f * tall)),
      170,
      12 * side,
    ),
  );
}
