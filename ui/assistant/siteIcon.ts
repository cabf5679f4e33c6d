import { channelsToHex } from "../render/color";
import { fetchImage } from "./hostCalls";
import { clusterColors, isVividColor, type ColorCount } from "./colors";

// Choosing the site's icon: the candidates in order of declared size, then the first one that
// decodes, is big enough and can be drawn, re-drawn as a 512 × 512 PNG.

export interface IconCandidate {
  /** Absolute address. */
  url: string;
  /** Declared pixel size, for ordering only. */
  size: number;
}

export interface SiteIcon {
  /** PNG data URL, 512 × 512. */
  png: string;
  /** Main vivid colour of the icon. */
  color: string | null;
  /** Colour of the corner pixel (6, 6) when it is opaque. */
  bg: string | null;
}

const SIDE = 512;
const TRIED = 6;
const SMALLEST = 96;
// A raster picture declares its size in a few bytes; drawing one of 12,000 × 12,000 pixels
// holds the page for over a second and needs half a gigabyte. Larger ones are passed over.
const LARGEST = 4096;

/** Decodes a data URL through an image element; rejects when the engine cannot decode it. */
export function loadImage(dataUrl: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("The image could not be decoded."));
    image.src = dataUrl;
  });
}

function svgText(dataUrl: string): string {
  const comma = dataUrl.indexOf(",");
  const head = dataUrl.slice(0, comma);
  const data = dataUrl.slice(comma + 1);
  if (/;base64$/i.test(head)) {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    return new TextDecoder().decode(bytes);
  }
  return decodeURIComponent(data);
}

const ABSOLUTE_LENGTH = /^\s*(\d+(\.\d+)?|\.\d+)\s*(px|pt|pc|cm|mm|in)?\s*$/i;

/**
 * Whether an SVG picture states its own size: an absolute width and height, or a viewBox. The
 * engine reports 300 × 150 for one that states neither, which must be drawn as 512 × 512.
 */
export function svgHasSize(dataUrl: string): boolean {
  try {
    const root = new DOMParser().parseFromString(svgText(dataUrl), "image/svg+xml").documentElement;
    const absolute = (name: string) => ABSOLUTE_LENGTH.test(root.getAttribute(name) ?? "");
    return (absolute("width") && absolute("height")) || root.hasAttribute("viewBox");
  } catch {
    return true;
  }
}

/** The picture's drawing size, or null when it is to be passed over. */
function drawingSize(dataUrl: string, image: HTMLImageElement): [number, number] | null {
  const svg = dataUrl.startsWith("data:image/svg");
  if (svg && !svgHasSize(dataUrl)) return [SIDE, SIDE];
  const width = image.naturalWidth || SIDE;
  const height = image.naturalHeight || SIDE;
  if (svg) return [width, height];
  const larger = Math.max(width, height);
  return larger < SMALLEST || larger > LARGEST ? null : [width, height];
}

function drawIcon(dataUrl: string, image: HTMLImageElement): SiteIcon | null {
  const size = drawingSize(dataUrl, image);
  if (!size) return null;
  const [width, height] = size;
  const canvas = document.createElement("canvas");
  canvas.width = SIDE;
  canvas.height = SIDE;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) return null;
  const k = Math.min(SIDE / width, SIDE / height);
  context.drawImage(image, (SIDE - width * k) / 2, (SIDE - height * k) / 2, width * k, height * k);
  const data = context.getImageData(0, 0, SIDE, SIDE).data;
  const counts: ColorCount = new Map();
  for (let i = 0; i < data.length; i += 4 * 97) {
    const rgb: [number, number, number] = [data[i]!, data[i + 1]!, data[i + 2]!];
    if (data[i + 3]! > 200 && isVividColor(rgb)) {
      const hex = channelsToHex(...rgb);
      counts.set(hex, (counts.get(hex) ?? 0) + 1);
    }
  }
  const corner = 4 * (6 * SIDE + 6);
  return {
    png: canvas.toDataURL("image/png"),
    color: clusterColors(counts, 1)[0] ?? null,
    bg: data[corner + 3]! > 250 ? channelsToHex(data[corner]!, data[corner + 1]!, data[corner + 2]!) : null,
  };
}

/**
 * The first usable icon among the first six candidates (already sorted), fetched one at a time
 * with `page` as the page address; null when none of them gives one. Passed-over candidates
 * count among the six.
 */
export async function pickSiteIcon(candidates: readonly IconCandidate[], page: string, fetch = fetchImage): Promise<SiteIcon | null> {
  for (const candidate of candidates.slice(0, TRIED)) {
    try {
      const dataUrl = await fetch(candidate.url, page);
      const icon = drawIcon(dataUrl, await loadImage(dataUrl));
      if (icon) return icon;
    } catch {
      // A refused fetch, an undecodable picture or an unreadable canvas: try the next one.
    }
  }
  return null;
}
