import { PNG } from "pngjs";
import { globalCaller, type ProbeTarget } from "./inPage";
import { zipEntries } from "./zipEntries";

// The icon editor's test page (dist-gallery/icon.html) as both engines' tests call it, and the
// reading of an icon package that comes back.

/** Calls a function of window.iconPage by name, awaiting its result in the page. */
export const iconPageCaller = (target: () => ProbeTarget) => globalCaller("iconPage", target);

export interface PackedIcon {
  width: number;
  height: number;
  /** The PNG header's colour type: 2 RGB, 6 RGBA. */
  colourType: number;
  /** RGBA at a pixel, decoded by pngjs. */
  at(x: number, y: number): number[];
  /** Every pixel fully opaque. */
  opaque: boolean;
}

export function readPng(bytes: Uint8Array): PackedIcon {
  const png = PNG.sync.read(Buffer.from(bytes));
  let opaque = true;
  for (let i = 3; i < png.data.length; i += 4) if (png.data[i] !== 255) opaque = false;
  return {
    width: png.width,
    height: png.height,
    colourType: bytes[25]!,
    at: (x, y) => [...png.data.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 4)],
    opaque,
  };
}

/** The package's entries in order with their methods, and its PNG files read back. */
export function readIconPackage(file: Uint8Array) {
  const entries = zipEntries(file);
  const icons = new Map(entries.filter((entry) => entry.name.endsWith(".png")).map((entry) => [entry.name, readPng(entry.data)]));
  return { entries, icons };
}

/** A data URL of a picture given as text (an SVG) or bytes. */
export function dataUrl(type: string, content: string | Uint8Array): string {
  return `data:${type};base64,${Buffer.from(content).toString("base64")}`;
}

/** An SVG filled with one colour, 10 × 10 or without any size (the engine then reports its own). */
export function squareSvg(color: string, sized = true): string {
  const size = sized ? ' width="10" height="10"' : "";
  return `<svg xmlns="http://www.w3.org/2000/svg"${size}><rect width="100%" height="100%" fill="${color}"/></svg>`;
}

/** A PNG file of w × h pixels in one opaque colour. */
export function solidPng(w: number, h: number, [r, g, b]: [number, number, number]): Uint8Array {
  const png = new PNG({ width: w, height: h });
  for (let i = 0; i < w * h * 4; i += 4) png.data.set([r, g, b, 255], i);
  return new Uint8Array(PNG.sync.write(png));
}
