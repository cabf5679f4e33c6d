// Image export. Every exported picture leaves the program opaque: the canvas is flattened on
// black and written either as an 8-bit RGB PNG by our own encoder or as a JPEG by the engine.
// Our encoder exists because the engine's PNG is always RGBA, whatever the canvas's alpha, and
// the stores want screenshots without an alpha channel.

import { platformCanvas } from "./context";
import { RowDeflater } from "./deflate";

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

/** The CRC-32 of PNG and ZIP over the byte arrays taken as one run of bytes. */
export function crc32(parts: readonly Uint8Array[]): number {
  let crc = 0xffffffff;
  for (const part of parts) for (let i = 0; i < part.length; i++) crc = CRC_TABLE[(crc ^ part[i]!) & 0xff]! ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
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

// The whole file around its one IDAT (given in pieces): signature, IHDR (8-bit truecolour),
// IDAT, IEND. The pieces are copied once, into the file, and let go at once.
function pngFile(width: number, height: number, idat: Uint8Array[]): Uint8Array {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8);
  const idatType = new Uint8Array([0x49, 0x44, 0x41, 0x54]);
  const idatLength = idat.reduce((sum, piece) => sum + piece.length, 0);
  const idatHead = new Uint8Array(8);
  new DataView(idatHead.buffer).setUint32(0, idatLength);
  idatHead.set(idatType, 4);
  const idatCrc = new Uint8Array(4);
  new DataView(idatCrc.buffer).setUint32(0, crc32([idatType, ...idat]));
  const parts = [SIGNATURE, pngChunk("IHDR", header), idatHead, ...idat, idatCrc, pngChunk("IEND", new Uint8Array(0))];
  const file = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    file.set(part, offset);
    offset += part.length;
  }
  for (const piece of idat) releaseBuffer(piece.buffer);
  return file;
}

// JavaScriptCore gives a buffer's memory back as soon as `transfer` detaches it. Chromium's engine
// does not: there the peak of an export grew to three times what it was, so the buffers are left
// to its collector.
const freesOnTransfer =
  typeof navigator !== "undefined" && /AppleWebKit\//.test(navigator.userAgent) && !/Chrom(e|ium)\//.test(navigator.userAgent);

/**
 * Gives a buffer's memory back at once where the engine does so on `transfer`, instead of when
 * the collector finds it: an encoder that takes a picture's pixels band by band would otherwise
 * leave tens of megabytes of spent bands to the collector per picture. The buffer may be empty
 * afterwards; nothing may read it again.
 */
export function releaseBuffer(buffer: ArrayBufferLike): void {
  if (!freesOnTransfer) return;
  const transfer = (buffer as { transfer?: (length: number) => ArrayBuffer }).transfer;
  if (typeof transfer === "function" && !(buffer as { detached?: boolean }).detached) transfer.call(buffer, 0);
}

/**
 * An RGB PNG file made from its pixels a band of rows at a time, top first: only the band in
 * hand and the compressed file are held, never the whole picture's pixels. The first row is
 * stored as it is, every later one filtered "Up"; each band is compressed as a piece of its own,
 * so the same bands give the same file.
 */
export class PngRgbEncoder {
  private readonly deflater = new RowDeflater();
  // The row above, unfiltered: red, green, blue per pixel.
  private readonly above: Uint8Array;
  private raw = new Uint8Array(0);
  private y = 0;

  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    this.above = new Uint8Array(3 * width);
  }

  /** The rows given so far. */
  get rows(): number {
    return this.y;
  }

  /** Adds the next `count` rows: non-premultiplied RGBA pixels, 4 bytes each. */
  push(rgba: Uint8Array | Uint8ClampedArray, count: number): void {
    const { width, above } = this;
    if (count <= 0) throw new Error("A band has at least one row.");
    if (this.y + count > this.height) throw new Error(`The picture has ${this.height} rows, not ${this.y + count}.`);
    if (rgba.length < width * count * 4) throw new Error(`Expected ${width * count * 4} bytes of pixels, got ${rgba.length}.`);
    const rowSize = 3 * width + 1;
    if (this.raw.length < rowSize * count) this.raw = new Uint8Array(rowSize * count);
    const raw = this.raw;
    for (let r = 0; r < count; r++) {
      let from = r * width * 4;
      let to = r * rowSize;
      // The first row is stored as it is: less a row of zeros.
      raw[to++] = this.y + r === 0 ? 0 : 2;
      for (let x = 0; x < 3 * width; x += 3, from += 4, to += 3) {
        const red = rgba[from]!;
        const green = rgba[from + 1]!;
        const blue = rgba[from + 2]!;
        raw[to] = red - above[x]!;
        raw[to + 1] = green - above[x + 1]!;
        raw[to + 2] = blue - above[x + 2]!;
        above[x] = red;
        above[x + 1] = green;
        above[x + 2] = blue;
      }
    }
    this.deflater.push(raw.subarray(0, count * rowSize));
    this.y += count;
  }

  /** The whole file, once every row has been given. */
  finish(): Uint8Array {
    if (this.y !== this.height) throw new Error(`The picture has ${this.height} rows, only ${this.y} were given.`);
    return pngFile(this.width, this.height, this.deflater.finish());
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
