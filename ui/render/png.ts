// Image export. Every exported picture leaves the program opaque: the canvas is flattened on
// black and written either as an 8-bit RGB PNG by our own encoder or as a JPEG by the engine.
// Our encoder exists because the engine's PNG is always RGBA, whatever the canvas's alpha, and
// the stores want screenshots without an alpha channel.

import { platformCanvas } from "./context";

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

// The whole buffer goes in as one write and the engine collects the output natively, which is
// markedly faster than reading the stream chunk by chunk in script.
async function zlibCompress(data: Uint8Array): Promise<Uint8Array> {
  const compressor = new CompressionStream("deflate");
  const writer = compressor.writable.getWriter();
  const written = Promise.all([writer.write(data as Uint8Array<ArrayBuffer>), writer.close()]);
  const [compressed] = await Promise.all([new Response(compressor.readable).arrayBuffer(), written]);
  return new Uint8Array(compressed);
}

/**
 * The RGB PNG file of non-premultiplied RGBA pixels: signature, IHDR (8-bit truecolour), one
 * IDAT with the zlib stream of the rows (filter byte 0, then red, green, blue per pixel; alpha
 * dropped) and IEND, nothing else.
 */
export async function encodePngRgbPixels(rgba: Uint8Array | Uint8ClampedArray, width: number, height: number): Promise<Uint8Array> {
  if (rgba.length < width * height * 4) throw new Error(`Expected ${width * height * 4} bytes of pixels, got ${rgba.length}.`);
  const rowSize = 3 * width + 1;
  const raw = new Uint8Array(rowSize * height);
  for (let y = 0; y < height; y++) {
    let from = y * width * 4;
    let to = y * rowSize + 1;
    for (let x = 0; x < width; x++, from += 4, to += 3) {
      raw[to] = rgba[from]!;
      raw[to + 1] = rgba[from + 1]!;
      raw[to + 2] = rgba[from + 2]!;
    }
  }
  return pngFile(width, height, await zlibCompress(raw));
}

// The whole file around its one IDAT: signature, IHDR (8-bit truecolour), IDAT, IEND.
function pngFile(width: number, height: number, idat: Uint8Array): Uint8Array {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8);
  const parts = [SIGNATURE, pngChunk("IHDR", header), pngChunk("IDAT", idat), pngChunk("IEND", new Uint8Array(0))];
  const file = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    file.set(part, offset);
    offset += part.length;
  }
  return file;
}

/**
 * The same RGB PNG file, made from the pixels a band of rows at a time: `rowsOf(y, count)` gives
 * the non-premultiplied RGBA pixels of `count` rows from row `y`. Only one band and the
 * compressed file are held at once, never the whole picture's pixels.
 */
export async function encodePngRgbBands(
  width: number,
  height: number,
  rowsOf: (y: number, count: number) => Uint8Array | Uint8ClampedArray,
  bandRows = 128,
): Promise<Uint8Array> {
  const compressor = new CompressionStream("deflate");
  const writer = compressor.writable.getWriter();
  const compressed = new Response(compressor.readable).arrayBuffer();
  const rowSize = 3 * width + 1;
  try {
    for (let y = 0; y < height; y += bandRows) {
      const count = Math.min(bandRows, height - y);
      const rgba = rowsOf(y, count);
      if (rgba.length < width * count * 4) throw new Error(`Expected ${width * count * 4} bytes of pixels, got ${rgba.length}.`);
      const raw = new Uint8Array(rowSize * count);
      for (let row = 0; row < count; row++) {
        let from = row * width * 4;
        let to = row * rowSize + 1;
        for (let x = 0; x < width; x++, from += 4, to += 3) {
          raw[to] = rgba[from]!;
          raw[to + 1] = rgba[from + 1]!;
          raw[to + 2] = rgba[from + 2]!;
        }
      }
      await writer.write(raw as Uint8Array<ArrayBuffer>);
    }
    await writer.close();
  } catch (error) {
    await writer.abort(error).catch(() => undefined);
    await compressed.catch(() => undefined);
    throw error;
  }
  return pngFile(width, height, new Uint8Array(await compressed));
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
