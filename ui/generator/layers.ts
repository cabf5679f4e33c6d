// Layer constructors of the generator: every generated layer takes its typography from the
// theme and its colours from the palette here. Positions are reference units (x and y are
// layer centres, 500 is the horizontal centre).
import { deviceModels, isComputerModel } from "../render/devices";
import type { BadgeLayer, DeviceLayer, ShapeLayer, StickerLayer, TextLayer } from "../document/scene/layers";
import { contrastRatio } from "./colorScience";
import type { Palette } from "./palettes";
import type { Theme } from "./themes";

/** What every constructor needs, built once per generated document. */
export interface LayoutContext {
  theme: Theme;
  palette: Palette;
  /** Device model id of the document ("iphone", "ipad", "android" or "tablet" in practice). */
  model: string;
  /** H: the reference height of the document; the width is always 1000. */
  height: number;
  /** Gives each layer its id. */
  newId: () => string;
  /**
   * The texts the generator writes itself, in the document's language. Builders take it out of
   * the context and call it by its own name, so that the key check reads their literal texts.
   */
  translate: (key: string) => string;
}

type Extra<T> = Partial<Omit<T, "type" | "id">>;

// An unknown model id is laid out with the proportions of a phone, so that a document never
// ends up with a device of no size.
const PHONE_ASPECT = 0.4616;

function aspectOf(model: string): number {
  return deviceModels[model]?.aspect ?? PHONE_ASPECT;
}

/** "ph:" reference of the theme's sample screen for a slide; empty when the theme has none. */
export function sampleScreenRef(theme: Theme, palette: Palette, index: number): string {
  if (theme.ph.length === 0) return "";
  return `ph:${theme.ph[index % theme.ph.length]}:${palette.screen}:${palette.dark ? "d" : "l"}`;
}

export function titleLayer(context: LayoutContext, text: string, extra: Extra<TextLayer> = {}): TextLayer {
  const { theme, palette } = context;
  const layer: TextLayer = {
    type: "text",
    id: context.newId(),
    role: "title",
    text,
    x: 500,
    y: 300,
    w: 880,
    font: theme.font,
    weight: theme.weight,
    size: theme.size,
    lh: theme.lh,
    ls: theme.ls,
    upper: theme.upper === true,
    color: palette.text,
    accent: palette.accent,
  };
  if (theme.accentFont !== undefined) layer.accentFont = theme.accentFont;
  if (theme.accentScale !== undefined) layer.accentScale = theme.accentScale;
  layer.align = "center";
  return { ...layer, ...extra };
}

export function subtitleLayer(context: LayoutContext, text: string, extra: Extra<TextLayer> = {}): TextLayer {
  const { theme, palette } = context;
  return {
    type: "text",
    id: context.newId(),
    role: "subtitle",
    text,
    x: 500,
    y: 520,
    w: 800,
    font: theme.body,
    weight: 500,
    size: 40,
    lh: 1.3,
    ls: 0,
    color: palette.sub,
    accent: palette.accent,
    align: "center",
    ...extra,
  };
}

/** Options of `deviceLayer`: fh is the device's upright height as a share of H (not stored). */
export type DeviceOptions = Extra<DeviceLayer> & { fh: number };

/** The document's device, sized by its share of the frame height and never wider than 860. */
export function deviceLayer(context: LayoutContext, screen: string, options: DeviceOptions): DeviceLayer {
  const { fh, ...extra } = options;
  return {
    type: "device",
    id: context.newId(),
    model: context.model,
    finish: context.palette.finish,
    screen,
    x: 500,
    y: 1400,
    w: Math.round(Math.min(fh * context.height * aspectOf(context.model), 860)),
    tiltX: 0,
    tiltY: 0,
    rot: 0,
    shadow: 0.6,
    ...extra,
  };
}

/**
 * A device placed by shares of the frame: centre (fx × 1000, fy × H), width the smaller of
 * fw × 1000 and what an upright height of fh × H allows. Computer models take a silver finish.
 */
export function placeDevice(
  context: LayoutContext,
  model: string,
  screen: string,
  fx: number,
  fy: number,
  fw: number,
  fh: number,
  extra: Extra<DeviceLayer> = {},
): DeviceLayer {
  const aspect = extra.land ? 1 / aspectOf(model) : aspectOf(model);
  const H = context.height;
  return {
    type: "device",
    id: context.newId(),
    model,
    finish: isComputerModel(model) ? "silver" : context.palette.finish,
    screen,
    x: Math.round(1000 * fx),
    y: Math.round(H * fy),
    w: Math.round(Math.min(1000 * fw, H * fh * aspect)),
    tiltX: 0,
    tiltY: 0,
    rot: 0,
    shadow: 0.6,
    ...extra,
  };
}

export function chipBadge(
  context: LayoutContext,
  title: string,
  icon: string | undefined,
  x: number,
  y: number,
  extra: Extra<BadgeLayer> = {},
): BadgeLayer {
  const { theme, palette } = context;
  return {
    type: "badge",
    id: context.newId(),
    kind: "chip",
    title,
    // Generated chips carry no icon; the field is written only when one is given.
    ...(icon !== undefined ? { icon } : {}),
    x,
    y,
    size: 40,
    font: theme.body,
    color: palette.chipText,
    bg: palette.chipBg,
    ...extra,
  };
}

export function bubbleBadge(context: LayoutContext, title: string, x: number, y: number, extra: Extra<BadgeLayer> = {}): BadgeLayer {
  const { theme, palette } = context;
  return {
    type: "badge",
    id: context.newId(),
    kind: "bubble",
    title,
    x,
    y,
    size: 42,
    font: theme.body,
    color: palette.chipText,
    bg: palette.chipBg,
    tail: "left",
    ...extra,
  };
}

export function laurelBadge(
  context: LayoutContext,
  title: string,
  sub: string,
  x: number,
  y: number,
  extra: Extra<BadgeLayer> = {},
): BadgeLayer {
  return {
    type: "badge",
    id: context.newId(),
    kind: "laurel",
    title,
    sub,
    x,
    y,
    size: 48,
    font: context.theme.body,
    color: context.palette.text,
    ...extra,
  };
}

export function ratingBadge(context: LayoutContext, title: string, x: number, y: number, extra: Extra<BadgeLayer> = {}): BadgeLayer {
  return {
    type: "badge",
    id: context.newId(),
    kind: "rating",
    title,
    x,
    y,
    size: 52,
    font: context.theme.body,
    color: context.palette.text,
    accent: "#ffc83d",
    ...extra,
  };
}

/** The stat number takes the screen colour when it reads on the chip, else the chip text. */
export function statAccent(palette: Palette): string {
  return contrastRatio(palette.screen, palette.chipBg) >= 3 ? palette.screen : palette.chipText;
}

export function statBadge(
  context: LayoutContext,
  title: string,
  sub: string,
  x: number,
  y: number,
  extra: Extra<BadgeLayer> = {},
): BadgeLayer {
  const { theme, palette } = context;
  return {
    type: "badge",
    id: context.newId(),
    kind: "stat",
    title,
    sub,
    x,
    y,
    size: 50,
    font: theme.body,
    color: palette.chipText,
    accent: statAccent(palette),
    bg: palette.chipBg,
    ...extra,
  };
}

export function reviewBadge(
  context: LayoutContext,
  title: string,
  sub: string,
  author: string,
  x: number,
  y: number,
  extra: Extra<BadgeLayer> = {},
): BadgeLayer {
  return {
    type: "badge",
    id: context.newId(),
    kind: "review",
    title,
    sub,
    author,
    x,
    y,
    size: 34,
    font: context.theme.body,
    color: "#16161a",
    bg: "#ffffff",
    accent: "#f5a524",
    ...extra,
  };
}

export function shapeLayer(
  context: LayoutContext,
  shape: string,
  x: number,
  y: number,
  size: number,
  fill: string | string[],
  extra: Extra<ShapeLayer> = {},
): ShapeLayer {
  return { type: "shape", id: context.newId(), shape, x, y, w: size, h: size, fill, rot: 0, ...extra };
}

export function stickerLayer(context: LayoutContext, char: string, x: number, y: number, size: number, rot = 0): StickerLayer {
  return { type: "sticker", id: context.newId(), char, x, y, size, rot };
}
