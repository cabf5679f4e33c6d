// The scene records: plain JSON data that the generator builds, the editors change, the project
// records store and the renderer draws; the layers' own kinds are in ui/document/scene/layers.ts.
// All lengths are reference units (the frame is 1000 units wide) unless a field says otherwise;
// angles are degrees, clockwise positive on screen.
import type { ImageRef, Layer } from "../document/scene/layers";

/** The width of every reference frame, in reference units. */
export const referenceWidth = 1000;

/** A position in reference units. */
export interface Point {
  x: number;
  y: number;
}

/** A document's reference frame: `w` is always 1000, `h` follows the pixel size it is made for. */
export interface RefFrame {
  w: number;
  h: number;
}

/**
 * The reference frame of a canvas of `width` × `height` pixels: 1000 wide and
 * 1000 × height / width high, rounded to the nearest whole number with halves going up.
 */
export function referenceSize(width: number, height: number): RefFrame {
  return { w: referenceWidth, h: Math.round((referenceWidth * height) / width) };
}

/** A soft colour blob of a mesh background; positions are fractions of the canvas size. */
export interface MeshBlob {
  /** Centre, as fractions of the canvas width and height (slightly outside 0..1 occurs). */
  x: number;
  y: number;
  /** Radius as a fraction of 0.7 × the canvas's longer side. */
  r: number;
  /** Three- or six-digit hex colour. */
  c: string;
  /** Alpha at the centre; 1 when absent. */
  a?: number;
}

/** The fields that every background type may carry besides its own. */
interface BackgroundExtras {
  /** "none", "dots" or "grid"; absent means none. */
  pattern?: string;
  /** Film grain strength (0 to 0.6 in the editors); absent or 0 means none. */
  grain?: number;
}

export interface NoneBackground extends BackgroundExtras {
  type: "none";
}

export interface SolidBackground extends BackgroundExtras {
  type: "solid";
  color?: string;
}

export interface LinearBackground extends BackgroundExtras {
  type: "linear";
  /** First colour at the start of the gradient. */
  colors?: string[];
  /** Degrees in the CSS convention: 0 points up, 90 to the right. */
  angle?: number;
}

export interface MeshBackground extends BackgroundExtras {
  type: "mesh";
  base?: string;
  blobs?: MeshBlob[];
}

export interface ImageBackground extends BackgroundExtras {
  type: "image";
  src?: ImageRef | null;
  /** Fill under the picture. */
  color?: string;
  /** Colour laid over the picture, at `overlayOpacity`. */
  overlay?: string;
  overlayOpacity?: number;
  /** Blur strength in pixels per 1000 pixels of canvas width. */
  blur?: number;
}

/** A slide background. A `type` that is none of the five is painted as "image". */
export type Background = NoneBackground | SolidBackground | LinearBackground | MeshBackground | ImageBackground;

export type BackgroundType = Background["type"];

/** The user's brand colours: a palette without its display name. */
export interface BrandPalette {
  bg: Background;
  text: string;
  sub: string;
  accent: string;
  finish: string;
  chipBg: string;
  chipText: string;
  dark: boolean;
  screen: string;
}

export interface Slide {
  id: string;
  /** Drawn in order: the first layer is at the bottom. */
  layers: Layer[];
  /** Replaces the document's `bg` for this slide when present. */
  bg?: Background;
}

/** One designed picture set (a store screenshot set, a banner or a mockup scene). */
export interface SceneDocument {
  /** Theme id; "blank" for the empty theme. */
  theme: string;
  /** Index of the palette within the theme, as requested. */
  palette: number;
  bg: Background;
  slides: Slide[];
  ref: RefFrame;
  layout?: string;
  brand?: BrandPalette;
  plain?: true;
}

/** A box size in reference units. */
export interface Size {
  w: number;
  h: number;
}
