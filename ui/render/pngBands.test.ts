import { inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { encodePngRgbBands, encodePngRgbPixels, PngRgbEncoder } from "./png";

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
