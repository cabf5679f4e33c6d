// Image export. Every exported picture leaves the program opaque: the canvas is flattened on
// black and written either as an 8-bit RGB PNG by our own encoder or as a JPEG by the engine.
// Our encoder exists because the engine's PNG is always RGBA, whatever the canvas's alpha, and
// the stores want screenshots without an alpha channel.

import { platformCanvas, releaseBuffer } from "./context";

export { releaseBuffer };
import { adler32, adler32Combine, deflatePiece, zlibStream } from "./deflate";

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

/**
 * The CRC-32 of PNG and ZIP over the byte arrays taken as one run of bytes; with `crc`, of the
 * bytes it was taken of followed by these.
 */
export function crc32(parts: readonly Uint8Array[], crc = 0): number {
  crc = ~crc;
  for (const part of parts) for (let i = 0; i < part.length; i++) crc = CRC_TABLE[(crc ^ part[i]!) & 0xff]! ^ (crc >>> 8);
  return ~crc >>> 0;
}

// The CRC of two runs joined, from each run's own, is polynomial arithmetic modulo the CRC's
// polynomial (bit-reversed, as the table's): the first run's CRC is moved past the second run's
// length by multiplying it by x^(8 · length), then added.
const CRC_POLYNOMIAL = 0xedb88320;
const TOP_BIT = 0x80000000;

// a · b modulo the polynomial, both bit-reversed.
function multiplyModulo(a: number, b: number): number {
  let product = 0;
  for (let bit = TOP_BIT; bit !== 0; bit >>>= 1) {
    if (a & bit) product ^= b;
    b = b & 1 ? (b >>> 1) ^ CRC_POLYNOMIAL : b >>> 1;
  }
  return product >>> 0;
}

// x^(2^k) modulo the polynomial, for k = 0 to 63 (from x^1, which bit-reversed is 1 << 30).
const X_POWERS = (() => {
  const table = new Uint32Array(64);
  let power = 1 << 30;
  for (let k = 0; k < 64; k++) ((table[k] = power), (power = multiplyModulo(power, power)));
  return table;
})();

/** The CRC-32 of two runs of bytes joined, from each run's own and the second one's length. */
export function crc32Combine(first: number, second: number, secondLength: number): number {
  // x^(8 · length): the powers x^(2^k) of the length's bits, from k = 3 on.
  let shift = TOP_BIT;
  for (let n = secondLength, k = 3; n > 0; n = Math.floor(n / 2), k++) if (n % 2) shift = multiplyModulo(X_POWERS[k]!, shift);
  return (multiplyModulo(shift, first) ^ second) >>> 0;
}

/** One PNG chunk: big-endian length, four-letter type, data, CRC-32 of type and data. */
export function pngChunk(type: string, data: Uint8Array): Uint8Array {
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  const typeBytes = new Uint8Array([...type].map((c) => c.charCodeAt(0) & 0xff));
  view.setUint32(0, data.length);
  chunk.set(typeBytes, 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32([typeBytes, data]));
  return chunk;
}

const SIGNATURE = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);

/**
 * The RGB PNG file of non-premultiplied RGBA pixels: signature, IHDR (8-bit truecolour), one
 * IDAT with the zlib stream of the rows (red, green, blue per pixel; alpha dropped) and IEND,
 * nothing else.
 */
export async function encodePngRgbPixels(rgba: Uint8Array | Uint8ClampedArray, width: number, height: number): Promise<Uint8Array> {
  if (rgba.length < width * height * 4) throw new Error(`Expected ${width * height * 4} bytes of pixels, got ${rgba.length}.`);
  return encodePngRgbBands(width, height, (y, count) => rgba.subarray(y * width * 4, (y + count) * width * 4));
}

/** A band of a PNG's rows, compressed apart from the others: what the file is joined from. */
export interface PngBand {
  /** The rows, filtered and compressed (a piece of the zlib stream). */
  bytes: Uint8Array;
  /** How many filtered bytes `bytes` holds, and their Adler-32. */
  length: number;
  adler: number;
  /** The CRC-32 of `bytes`. */
  crc: number;
}

// The filtered rows of the band being compressed; one buffer serves every band.
let filtered = new Uint8Array(0);

/**
 * `count` rows of an RGB PNG, given as non-premultiplied RGBA pixels (alpha dropped), compressed
 * as a band of their own. The picture's first row (`above` null) is stored as it is, less a row
 * of zeros; every later one is filtered "Up", so a band after the first needs `above`, the
 * RGBA pixels of the row just above it. Bands made apart, in any order, join into one file.
 */
export function encodePngBand(
  rgba: Uint8Array | Uint8ClampedArray,
  width: number,
  count: number,
  above: Uint8Array | Uint8ClampedArray | null,
): PngBand {
  if (count <= 0) throw new Error("A band has at least one row.");
  if (rgba.length < width * count * 4) throw new Error(`Expected ${width * count * 4} bytes of pixels, got ${rgba.length}.`);
  if (above && above.length < width * 4) throw new Error(`Expected ${width * 4} bytes of the row above, got ${above.length}.`);
  const rowSize = 3 * width + 1;
  if (filtered.length < rowSize * count) filtered = new Uint8Array(rowSize * count);
  const raw = filtered.subarray(0, rowSize * count);
  for (let r = 0; r < count; r++) {
    let from = r * width * 4;
    let to = r * rowSize;
    // The row above in the same array, or the one given; none for the picture's first row.
    const up = r > 0 ? rgba : above;
    let upFrom = r > 0 ? from - width * 4 : 0;
    if (!up) {
      raw[to++] = 0;
      for (let x = 0; x < width; x++, from += 4, to += 3) {
        raw[to] = rgba[from]!;
        raw[to + 1] = rgba[from + 1]!;
        raw[to + 2] = rgba[from + 2]!;
      }
      continue;
    }
    raw[to++] = 2;
    for (let x = 0; x < width; x++, from += 4, upFrom += 4, to += 3) {
      raw[to] = rgba[from]! - up[upFrom]!;
      raw[to + 1] = rgba[from + 1]! - up[upFrom + 1]!;
      raw[to + 2] = rgba[from + 2]! - up[upFrom + 2]!;
    }
  }
  const bytes = deflatePiece(raw);
  return { bytes, length: raw.length, adler: adler32(raw), crc: crc32([bytes]) };
}

/**
 * The RGB PNG file of its bands, top first, in pieces (the bands among them, as they are), and
 * the file's CRC-32 (for the archive that stores it), taken from the bands' own without reading
 * them again: signature, IHDR (8-bit truecolour), one IDAT with the zlib stream of the rows, IEND.
 */
export function pngPieces(width: number, height: number, bands: readonly PngBand[]): { pieces: Uint8Array[]; crc: number } {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8);
  const adler = bands.reduce((sum, band) => adler32Combine(sum, band.adler, band.length), 1);
  const [zlibHead, ...rest] = zlibStream(
    bands.map((band) => band.bytes),
    adler,
  );
  const zlibTail = rest.pop()!;
  const idatType = new Uint8Array([0x49, 0x44, 0x41, 0x54]);
  const bandBytes = bands.reduce((sum, band) => sum + band.bytes.length, 0);
  const idatHead = new Uint8Array(8);
  new DataView(idatHead.buffer).setUint32(0, zlibHead!.length + bandBytes + zlibTail.length);
  idatHead.set(idatType, 4);
  // The CRCs of the IDAT chunk and of the whole file run over the bands in between.
  const overBands = (crc: number) => bands.reduce((sum, band) => crc32Combine(sum, band.crc, band.bytes.length), crc);
  const idatCrc = new Uint8Array(4);
  new DataView(idatCrc.buffer).setUint32(0, crc32([zlibTail], overBands(crc32([idatType, zlibHead!]))));
  const before = [SIGNATURE, pngChunk("IHDR", header), idatHead, zlibHead!];
  const after = [zlibTail, idatCrc, pngChunk("IEND", new Uint8Array(0))];
  return { pieces: [...before, ...bands.map((band) => band.bytes), ...after], crc: crc32(after, overBands(crc32(before))) };
}

/** `pngPieces` joined into one array, and the bands let go at once. */
export function pngFromBands(width: number, height: number, bands: readonly PngBand[]): { file: Uint8Array; crc: number } {
  const { pieces, crc } = pngPieces(width, height, bands);
  const file = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
  let offset = 0;
  for (const piece of pieces) {
    file.set(piece, offset);
    offset += piece.length;
  }
  for (const band of bands) releaseBuffer(band.bytes.buffer);
  return { file, crc };
}

/**
 * An RGB PNG file made from its pixels a band of rows at a time, top first: only the band in
 * hand and the compressed bands are held, never the whole picture's pixels. Each band is
 * compressed apart (`encodePngBand`), so the same bands give the same file, wherever they were
 * compressed.
 */
export class PngRgbEncoder {
  private readonly bands: PngBand[] = [];
  // The last row given, as RGBA pixels; none before the first band.
  private above: Uint8Array | null = null;
  private y = 0;

  constructor(
    readonly width: number,
    readonly height: number,
  ) {}

  /** The rows given so far. */
  get rows(): number {
    return this.y;
  }

  /** Adds the next `count` rows: non-premultiplied RGBA pixels, 4 bytes each. */
  push(rgba: Uint8Array | Uint8ClampedArray, count: number): void {
    const { width } = this;
    if (count <= 0) throw new Error("A band has at least one row.");
    if (this.y + count > this.height) throw new Error(`The picture has ${this.height} rows, not ${this.y + count}.`);
    this.bands.push(encodePngBand(rgba, width, count, this.above));
    this.above = Uint8Array.from(rgba.subarray((count - 1) * width * 4, count * width * 4));
    this.y += count;
  }

  /** The whole file, once every row has been given. */
  finish(): Uint8Array {
    if (this.y !== this.height) throw new Error(`The picture has ${this.height} rows, only ${this.y} were given.`);
    return pngFromBands(this.width, this.height, this.bands).file;
  }
}

/**
 * The same RGB PNG file, made from the pixels a band of rows at a time: `rowsOf(y, count)` gives
 * the non-premultiplied RGBA pixels of `count` rows from row `y`.
 */
export async function encodePngRgbBands(
  width: number,
  height: number,
  rowsOf: (y: number, count: number) => Uint8Array | Uint8ClampedArray,
  bandRows = 128,
): Promise<Uint8Array> {
  const encoder = new PngRgbEncoder(width, height);
  for (let y = 0; y < height; y += bandRows) {
    const count = Math.min(bandRows, height - y);
    encoder.push(rowsOf(y, count), count);
  }
  return encoder.finish();
}

/**
 * Non-premultiplied RGBA pixels flattened onto opaque black where they are: each colour is
 * scaled by its alpha, which becomes opaque. Opaque pixels stay as they are.
 */
export function flattenRowsOnBlack(rgba: Uint8ClampedArray): Uint8ClampedArray {
  for (let i = 3; i < rgba.length; i += 4) {
    const alpha = rgba[i]!;
    if (alpha === 255) continue;
    rgba[i - 3] = Math.round((rgba[i - 3]! * alpha) / 255);
    rgba[i - 2] = Math.round((rgba[i - 2]! * alpha) / 255);
    rgba[i - 1] = Math.round((rgba[i - 1]! * alpha) / 255);
    rgba[i] = 255;
  }
  return rgba;
}

/** A canvas that export can read: an on-page canvas or an off-screen one. */
export type ExportCanvas = HTMLCanvasElement | OffscreenCanvas;

function context2d(canvas: ExportCanvas): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D {
  const ctx = canvas.getContext("2d") as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!ctx) throw new Error("The canvas has no 2D drawing context.");
  return ctx;
}

/** The canvas's pixels as an RGB PNG file (its alpha is dropped, not flattened). */
export async function encodePngRgb(canvas: ExportCanvas): Promise<Blob> {
  const { width, height } = canvas;
  const pixels = context2d(canvas).getImageData(0, 0, width, height).data;
  const bytes = await encodePngRgbPixels(pixels, width, height);
  return new Blob([bytes as Uint8Array<ArrayBuffer>], { type: "image/png" });
}

function engineEncode(canvas: ExportCanvas, type: string, quality: number): Promise<Blob | null> {
  if ("convertToBlob" in canvas) return canvas.convertToBlob({ type, quality }).catch(() => null);
  return new Promise((resolve) => {
    try {
      canvas.toBlob((blob) => resolve(blob), type, quality);
    } catch {
      resolve(null);
    }
  });
}

/** A copy of the canvas flattened onto opaque black. */
export function flattenOnBlack(canvas: ExportCanvas): ExportCanvas {
  const flat = platformCanvas(canvas.width, canvas.height);
  if (!flat) throw new Error("No canvas is available to export on.");
  const ctx = context2d(flat);
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.drawImage(canvas, 0, 0);
  return flat;
}

/**
 * The exported file of a canvas, flattened on black: an RGB PNG for "png", otherwise a JPEG at
 * quality 0.94 (nothing when the engine's JPEG encoder fails).
 */
export async function exportCanvas(canvas: ExportCanvas, format: string): Promise<Blob | null> {
  const flat = flattenOnBlack(canvas);
  try {
    return format === "png" ? await encodePngRgb(flat) : await engineEncode(flat, "image/jpeg", 0.94);
  } finally {
    // A zero-sized canvas gives its pixels back at once; exports of many full-size images would
    // otherwise hold a copy of each until the collector runs.
    flat.width = 0;
    flat.height = 0;
  }
}

/** The engine's own encoding of a canvas (benchmarks compare our encoder with it). */
export function engineBlob(canvas: ExportCanvas, type: string, quality?: number): Promise<Blob | null> {
  return engineEncode(canvas, type, quality ?? 0.92);
}
