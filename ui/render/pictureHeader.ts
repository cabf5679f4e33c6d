// The size a picture declares in its header, read before anything decodes it: a small file may
// declare a huge picture, and decoding one of 20000 × 20000 holds the page for a minute and takes
// gigabytes. PNG, JPEG, GIF, WebP and BMP are read; anything else, or a header cut short, gives
// no size and goes on to the decoder.

export interface PictureSize {
  width: number;
  height: number;
}

/** The largest picture decoded: 50 megapixels, 16,384 pixels on a side. */
export const pictureLimits = { pixels: 50_000_000, side: 16_384 } as const;

/** How much of a file is read for its header (a JPEG's size follows its metadata). */
export const headerBytes = 512 * 1024;

/** A picture refused for its declared size. */
export class PictureTooLarge extends Error {
  constructor(readonly size: PictureSize) {
    super(`The picture declares ${size.width} × ${size.height} pixels.`);
    this.name = "PictureTooLarge";
  }
}

const be16 = (b: Uint8Array, at: number) => (b[at]! << 8) | b[at + 1]!;
const be32 = (b: Uint8Array, at: number) => ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;
const le16 = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8);
const le24 = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8) | (b[at + 2]! << 16);
const le32 = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8) | (b[at + 2]! << 16) | (b[at + 3]! << 24) | 0;
const ascii = (b: Uint8Array, at: number, text: string) => [...text].every((char, k) => b[at + k] === char.charCodeAt(0));

function png(b: Uint8Array): PictureSize | null {
  if (b.length < 24 || !ascii(b, 12, "IHDR")) return null;
  return { width: be32(b, 16), height: be32(b, 20) };
}

// Start-of-frame markers: every C0-CF but DHT (C4), JPG (C8) and DAC (CC).
const isFrameMarker = (marker: number) => marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;

function jpeg(b: Uint8Array): PictureSize | null {
  let at = 2;
  while (at + 4 <= b.length) {
    if (b[at] !== 0xff) return null;
    const marker = b[at + 1]!;
    if (marker === 0xff) {
      at++; // fill byte
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      at += 2;
      continue;
    }
    if (marker === 0xd9 || marker === 0xda) return null; // image data before any frame header
    const length = be16(b, at + 2);
    if (length < 2) return null;
    if (isFrameMarker(marker)) return at + 9 <= b.length ? { width: be16(b, at + 7), height: be16(b, at + 5) } : null;
    at += 2 + length;
  }
  return null;
}

function gif(b: Uint8Array): PictureSize | null {
  return b.length >= 10 ? { width: le16(b, 6), height: le16(b, 8) } : null;
}

function webp(b: Uint8Array): PictureSize | null {
  if (b.length < 30) return null;
  if (ascii(b, 12, "VP8X")) return { width: le24(b, 24) + 1, height: le24(b, 27) + 1 };
  if (ascii(b, 12, "VP8L")) {
    if (b[20] !== 0x2f) return null;
    const bits = le32(b, 21) >>> 0;
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (ascii(b, 12, "VP8 ")) {
    if (b[23] !== 0x9d || b[24] !== 0x01 || b[25] !== 0x2a) return null;
    return { width: le16(b, 26) & 0x3fff, height: le16(b, 28) & 0x3fff };
  }
  return null;
}

function bmp(b: Uint8Array): PictureSize | null {
  if (b.length < 26) return null;
  const header = le32(b, 14);
  if (header === 12) return { width: le16(b, 18), height: le16(b, 20) };
  if (header < 40) return null;
  // A negative height marks rows stored top-down.
  return { width: Math.abs(le32(b, 18)), height: Math.abs(le32(b, 22)) };
}

/** The size declared by the picture whose first bytes are `head`, or null when none can be read. */
export function declaredPictureSize(head: Uint8Array): PictureSize | null {
  if (ascii(head, 0, "\x89PNG\r\n\x1a\n")) return png(head);
  if (head[0] === 0xff && head[1] === 0xd8) return jpeg(head);
  if (ascii(head, 0, "GIF87a") || ascii(head, 0, "GIF89a")) return gif(head);
  if (ascii(head, 0, "RIFF") && ascii(head, 8, "WEBP")) return webp(head);
  if (ascii(head, 0, "BM")) return bmp(head);
  return null;
}

/** Whether a picture of this size is refused. */
export function isPictureTooLarge(size: PictureSize): boolean {
  return size.width > pictureLimits.side || size.height > pictureLimits.side || size.width * size.height > pictureLimits.pixels;
}

/** The first bytes of a data URL's content (base64 or percent-encoded), or null for another URL. */
export function dataUrlHead(url: string, bytes: number = headerBytes): Uint8Array | null {
  if (!url.startsWith("data:")) return null;
  const comma = url.indexOf(",");
  if (comma < 0) return null;
  const meta = url.slice(5, comma);
  if (/;base64$/i.test(meta)) {
    const chars = Math.ceil(bytes / 3) * 4;
    const text = url
      .slice(comma + 1, comma + 1 + chars + 64)
      .replace(/[^A-Za-z0-9+/]/g, "")
      .slice(0, chars);
    try {
      const binary = atob(text.slice(0, text.length - (text.length % 4)));
      return Uint8Array.from(binary, (char) => char.charCodeAt(0));
    } catch {
      return null;
    }
  }
  const head: number[] = [];
  for (let at = comma + 1; at < url.length && head.length < bytes; at++) {
    const code = url.charCodeAt(at);
    const hex = code === 0x25 ? url.slice(at + 1, at + 3) : "";
    if (/^[0-9a-f]{2}$/i.test(hex)) {
      head.push(parseInt(hex, 16));
      at += 2;
    } else head.push(code & 0xff);
  }
  return Uint8Array.from(head);
}

/** Throws `PictureTooLarge` when the header declares a picture over the limits. */
export function refuseLargeHeader(head: Uint8Array | null): void {
  const size = head ? declaredPictureSize(head) : null;
  if (size && isPictureTooLarge(size)) throw new PictureTooLarge(size);
}

/** Throws `PictureTooLarge` when the data URL's picture declares a size over the limits. */
export function refuseLargeDataUrl(url: string): void {
  // Most headers sit in the first bytes; only a JPEG with long metadata needs more.
  const small = dataUrlHead(url, 64 * 1024);
  if (!small) return;
  const size = declaredPictureSize(small) ?? (small.length >= 64 * 1024 ? declaredPictureSize(dataUrlHead(url) ?? small) : null);
  if (size && isPictureTooLarge(size)) throw new PictureTooLarge(size);
}

/** Rejects with `PictureTooLarge` when the file's picture declares a size over the limits. */
export async function refuseLargeFile(file: Blob): Promise<void> {
  let head: Uint8Array;
  try {
    head = new Uint8Array(await file.slice(0, headerBytes).arrayBuffer());
  } catch {
    return; // the decoder meets the same failure and reports it
  }
  refuseLargeHeader(head);
}
