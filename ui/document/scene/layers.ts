// The layer kinds of a scene: each kind's record, and for text layers which of their fields are
// style and which typography a theme gives a title. Plain JSON data, as the rest of the scene
// records in ui/render/types.ts. Lengths are reference units (the frame is 1000 units wide),
// angles degrees, clockwise positive on screen.

/**
 * An image reference: "" (no picture), "up:" + upload id, "ph:" kind ":" colour ":" mode
 * (a generated sample screen), or any other URL (data URLs in practice).
 */
export type ImageRef = string;

/** Texts of other languages: locale tag → field → text. */
export type LayerTexts = Record<string, Record<string, string>>;

/** The fields of every layer type. */
interface LayerBase {
  id: string;
  /** Centre of the layer's box. */
  x: number;
  y: number;
  /** Rotation about the centre in degrees, clockwise positive; absent means upright. */
  rot?: number;
  /** Global alpha of the whole layer, 0..1; absent means fully opaque. */
  opacity?: number;
  /** Texts of other languages (text: `text`; badge: `title`, `sub`, `author`). */
  i18n?: LayerTexts;
}

export interface TextLayer extends LayerBase {
  type: "text";
  /** "title", "subtitle" or "label"; the renderer ignores it. */
  role?: string;
  /** Text with emphasis markup: "*" accent colour, "_" accent font, "\n" new line. */
  text?: string;
  /** Wrap width and box width. */
  w: number;
  font: string;
  weight: number;
  size: number;
  /** Line height as a multiple of `size`. */
  lh: number;
  /** Letter spacing in em (multiples of `size`). */
  ls: number;
  upper?: boolean;
  color: string;
  accent: string;
  accentFont?: string;
  accentScale?: number;
  /** "left", "center" or "right"; any other value aligns left. */
  align?: string;
  shadow?: boolean;
}

/** The fields that "copy style" gives every other text of the same role, in the order it writes them. */
export const textStyleFields = [
  "font",
  "weight",
  "color",
  "accent",
  "accentFont",
  "ls",
  "lh",
  "upper",
  "shadow",
  "align",
] as const satisfies readonly (keyof TextLayer)[];

/**
 * The fields of a text layer that are not its style, which copying a style leaves as each text has
 * them: what it says and in which languages, where it stands, its box, its size and the accent
 * words' scale.
 */
export const textFieldsBesidesStyle = [
  "id",
  "type",
  "role",
  "text",
  "i18n",
  "x",
  "y",
  "rot",
  "opacity",
  "w",
  "size",
  "accentScale",
] as const satisfies readonly (keyof TextLayer)[];

// Each field of a text layer is in one of the two lists: the compiler names any field that is in
// neither, so that a new field is style or not by decision.
({}) satisfies Record<Exclude<keyof TextLayer, (typeof textStyleFields)[number] | (typeof textFieldsBesidesStyle)[number]>, never>;

/** The typography a theme gives its titles. */
export const titleTypographyFields = [
  "font",
  "weight",
  "size",
  "lh",
  "ls",
  "upper",
  "accentFont",
  "accentScale",
] as const satisfies readonly (keyof TextLayer)[];

export type TitleTypography = Pick<TextLayer, (typeof titleTypographyFields)[number]>;

export interface DeviceLayer extends LayerBase {
  type: "device";
  /** One of the `deviceModels` keys. */
  model: string;
  /** One of the `deviceFinishes` keys. */
  finish?: string;
  screen: ImageRef;
  w: number;
  land?: boolean;
  tiltX?: number;
  tiltY?: number;
  /** Drop shadow strength 0..1; absent means no shadow. */
  shadow?: number;
  /** "cover" (default) or "contain". */
  fit?: string;
  zoom?: number;
  panX?: number;
  panY?: number;
}

export interface ImageLayer extends LayerBase {
  type: "image";
  src: ImageRef;
  w: number;
  /** Corner radius as a fraction of `w` (0..0.5). */
  radius?: number;
}

export interface ShapeLayer extends LayerBase {
  type: "shape";
  /** "circle", "rect", "ring", "arc", "burst", "sparkle" or "blob"; anything else draws nothing. */
  shape: string;
  w: number;
  /** Absent or 0 means `w`. */
  h?: number;
  /** A colour, or two colours for a diagonal gradient from top-left to bottom-right. */
  fill: string | string[];
  /** Stroke width of "ring" and "arc" as a fraction of the shorter side; absent means 0.14. */
  thick?: number;
}

export interface BadgeLayer extends LayerBase {
  type: "badge";
  /** "chip", "bubble", "laurel", "rating", "review"; anything else is a "stat" badge. */
  kind?: string;
  title?: string;
  sub?: string;
  author?: string;
  /** Emoji before the text of a chip or bubble. */
  icon?: string;
  /** "right" puts a bubble's tail on the right; anything else on the left. */
  tail?: string;
  size: number;
  font: string;
  color: string;
  bg?: string;
  accent?: string;
}

export interface StickerLayer extends LayerBase {
  type: "sticker";
  /** One emoji. */
  char: string;
  /** Glyph size; the box is 1.15 × `size` square. */
  size: number;
}

export type Layer = TextLayer | DeviceLayer | ImageLayer | ShapeLayer | BadgeLayer | StickerLayer;

export type LayerType = Layer["type"];
