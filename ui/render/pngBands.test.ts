import { inflateSync } from "node:zlib";
import { PNG } from "pngjs";
import { describe, expect, it } from "vitest";
import { crc32, encodePngBand, encodePngRgbBands, encodePngRgbPixels, pngFromBands, PngRgbEncoder } from "./png";

// The IDAT's rows, inflated: what a decoder sees of the picture.
function rowsOf(file: Uint8Array): Uint8Array {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const length = view.getUint32(33);
  return new Uint8Array(inflateSync(file.subarray(41, 41 + length)));
}

describe("encodePngRgbBands", () => {
  it.each([
    [7, 5, 2],
    [33, 17, 128],
    [40, 300, 128],
  ])("writes the picture of %i × %i as the whole-picture encoder does, in bands of %i rows", async (width, height, band) => {
    const pixels = Uint8Array.from({ length: width * height * 4 }, (_, i) => (i * 37 + (i >> 7)) & 255);
    const whole = await encodePngRgbPixels(pixels, width, height);
    const read: number[] = [];
    const banded = await encodePngRgbBands(
      width,
      height,
      (y, count) => {
        read.push(count);
        return pixels.subarray(y * width * 4, (y + count) * width * 4);
      },
      band,
    );
    expect(banded.subarray(0, 33)).toEqual(whole.subarray(0, 33));
    expect(rowsOf(banded)).toEqual(rowsOf(whole));
    expect(read.reduce((sum, count) => sum + count, 0)).toBe(height);
    expect(Math.max(...read)).toBeLessThanOrEqual(band);
  });

  it("fails when a band is short, and leaves no stream open", async () => {
    await expect(encodePngRgbBands(4, 4, () => new Uint8Array(8), 2)).rejects.toThrow(/Expected 32 bytes/);
  });

  it.each([
    ["more rows than the picture has", (encoder: PngRgbEncoder) => encoder.push(new Uint8Array(4 * 4 * 5), 5), /has 4 rows, not 5/],
    ["no rows", (encoder: PngRgbEncoder) => encoder.push(new Uint8Array(0), 0), /at least one row/],
    ["the file before its last rows", (encoder: PngRgbEncoder) => (encoder.push(new Uint8Array(4 * 4 * 3), 3), encoder.finish()), /only 3/],
  ])("refuses %s", (_, misuse, message) => {
    expect(() => misuse(new PngRgbEncoder(4, 4))).toThrow(message);
  });
});

describe("pngFromBands", () => {
  it.each([
    [5, 1, 1],
    [9, 7, 3],
    [33, 40, 8],
  ])("joins %i × %i bands of %i rows compressed apart, in any order, into the encoder's file", (width, height, band) => {
    const pixels = Uint8Array.from({ length: width * height * 4 }, (_, i) => (i % 4 === 3 ? 255 : (i * 29 + (i >> 6)) & 255));
    const rows = (y: number, count: number) => pixels.subarray(y * width * 4, (y + count) * width * 4);
    const tops = Array.from({ length: Math.ceil(height / band) }, (_, i) => i * band);
    // The bands are compressed last first, as workers that answer out of turn would give them.
    const made = new Map(
      [...tops].reverse().map((y) => {
        const count = Math.min(band, height - y);
        return [y, encodePngBand(rows(y, count), width, count, y > 0 ? rows(y - 1, 1) : null)] as const;
      }),
    );
    const { file, crc } = pngFromBands(
      width,
      height,
      tops.map((y) => made.get(y)!),
    );
    const encoder = new PngRgbEncoder(width, height);
    for (const y of tops) encoder.push(rows(y, Math.min(band, height - y)), Math.min(band, height - y));
    expect(Buffer.from(file).equals(Buffer.from(encoder.finish()))).toBe(true);
    expect(crc).toBe(crc32([file]));
    const decoded = PNG.sync.read(Buffer.from(file));
    expect([decoded.width, decoded.height]).toEqual([width, height]);
    expect(Buffer.from(decoded.data).equals(Buffer.from(pixels))).toBe(true);
  });
});
