import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
import { PNG } from "pngjs";
import { describe, expect, it } from "vitest";
import { adler32, adler32Combine, huffmanLengths, RowDeflater } from "./deflate";
import { crc32, crc32Combine, encodePngRgbPixels, flattenRowsOnBlack, pngChunk } from "./png";

const hex = (bytes: Uint8Array) =>
  Buffer.from(bytes)
    .toString("hex")
    .toUpperCase()
    .replace(/(..)(?!$)/g, "$1 ");

function ihdr(width: number, height: number): Uint8Array {
  const data = new Uint8Array(13);
  new DataView(data.buffer).setUint32(0, width);
  new DataView(data.buffer).setUint32(4, height);
  data.set([8, 2, 0, 0, 0], 8);
  return pngChunk("IHDR", data);
}

// The chunks of a PNG file as [type, data].
function chunks(file: Uint8Array): Array<[string, Uint8Array]> {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const out: Array<[string, Uint8Array]> = [];
  for (let at = 8; at < file.length;) {
    const length = view.getUint32(at);
    out.push([String.fromCharCode(...file.subarray(at + 4, at + 8)), file.subarray(at + 8, at + 8 + length)]);
    at += 12 + length;
  }
  return out;
}

// Opaque pixels of every kind of value, as a flattened canvas holds them.
function opaquePixels(width: number, height: number): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; i++) data.set([(i * 37) & 255, (i * 101 + 7) & 255, ((i * 13) >> 2) & 255, 255], i * 4);
  return data;
}

describe("crc32 and chunks", () => {
  it("gives the published check values and runs over several arrays as one", () => {
    const digits = new TextEncoder().encode("123456789");
    expect(crc32([digits])).toBe(0xcbf43926);
    expect(crc32([digits.subarray(0, 4), new Uint8Array(0), digits.subarray(4)])).toBe(0xcbf43926);
    expect(adler32(new TextEncoder().encode("Wikipedia"))).toBe(0x11e60398);
  });

  // The checksums of a run split in two, from the halves' own: as the workers' bands are joined.
  const run = Uint8Array.from({ length: 200_000 }, (_, i) => (i * 131 + (i >> 9) * 7) & 255);
  it.each([0, 1, 5551, 5552, 65521, 65522, 100_000, 199_999, 200_000])("joins the checksums of a run split at %i", (at) => {
    const [first, second] = [run.subarray(0, at), run.subarray(at)];
    expect(crc32Combine(crc32([first]), crc32([second]), second.length)).toBe(crc32([run]));
    expect(crc32([second], crc32([first]))).toBe(crc32([run]));
    expect(adler32Combine(adler32(first), adler32(second), second.length)).toBe(adler32(run));
    expect(adler32(second, adler32(first))).toBe(adler32(run));
  });

  it.each([
    [1, 1, "00 00 00 0D 49 48 44 52 00 00 00 01 00 00 00 01 08 02 00 00 00 90 77 53 DE"],
    [1320, 2868, "00 00 00 0D 49 48 44 52 00 00 05 28 00 00 0B 34 08 02 00 00 00 04 D8 15 62"],
  ])("writes the IHDR of %i × %i", (width, height, expected) => {
    expect(hex(ihdr(width, height))).toBe(expected);
  });

  it("writes the IEND chunk", () => {
    expect(hex(pngChunk("IEND", new Uint8Array(0)))).toBe("00 00 00 00 49 45 4E 44 AE 42 60 82");
  });
});

describe("encodePngRgbPixels", () => {
  it("writes signature, IHDR, one IDAT and IEND, and drops alpha", async () => {
    const file = await encodePngRgbPixels(new Uint8Array(4), 1, 1);
    expect(hex(file.subarray(0, 8))).toBe("89 50 4E 47 0D 0A 1A 0A");
    const list = chunks(file);
    expect(list.map(([type]) => type)).toEqual(["IHDR", "IDAT", "IEND"]);
    expect(hex(file.subarray(8, 33))).toBe(hex(ihdr(1, 1)));
    expect([...inflateSync(list[1]![1])]).toEqual([0, 0, 0, 0]);
  });

  it.each([
    [1, 1],
    [7, 3],
    [64, 65],
  ])("decodes losslessly at %i × %i with an independent decoder", async (width, height) => {
    const pixels = opaquePixels(width, height);
    const file = await encodePngRgbPixels(pixels, width, height);
    const decoded = PNG.sync.read(Buffer.from(file));
    expect([decoded.width, decoded.height]).toEqual([width, height]);
    expect(file[24]).toBe(8);
    expect(file[25]).toBe(2);
    expect(Buffer.from(decoded.data).equals(Buffer.from(pixels))).toBe(true);
  });

  it.runIf(existsSync("/usr/bin/pngcheck"))("passes pngcheck", async () => {
    const folder = mkdtempSync(join(tmpdir(), "png-"));
    try {
      const path = join(folder, "a.png");
      writeFileSync(path, await encodePngRgbPixels(opaquePixels(33, 17), 33, 17));
      const report = execFileSync("pngcheck", ["-v", path]).toString();
      expect(report).toMatch(/33 x 17 image, 24-bit RGB, non-interlaced/);
      expect(report.match(/chunk \w{4}/g)).toEqual(["chunk IHDR", "chunk IDAT", "chunk IEND"]);
      expect(report).toMatch(/No errors detected/);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  it("refuses too few pixels rather than writing a broken file", async () => {
    await expect(encodePngRgbPixels(new Uint8Array(4), 2, 1)).rejects.toThrow("Expected 8 bytes");
  });
});

describe("RowDeflater", () => {
  // A deterministic run of pseudo-random bytes.
  const noise = (length: number, seed: number) => {
    let state = seed;
    return Uint8Array.from({ length }, () => ((state = (state * 1103515245 + 12345) >>> 0) >>> 24) & 255);
  };
  // Flat runs longer than one match, repeated pixels, noise, and a stream of several megabytes
  // whose compressed form spans more than one of the stream's pieces.
  const pixelRepeat = Uint8Array.from({ length: 3000 }, (_, i) => [7, 200, 31][i % 3]!);
  const large = noise(6 << 20, 9).map((byte, i) => ((i >> 12) % 3 === 0 ? 0 : byte));
  it.each([
    ["nothing", []],
    ["one byte", [new Uint8Array([42])]],
    ["a flat run of 1000 zeros, then a byte", [new Uint8Array(1000), new Uint8Array([5])]],
    ["a repeated pixel, in two pieces", [pixelRepeat, pixelRepeat.subarray(1)]],
    ["noise", [noise(70000, 1)]],
    ["several megabytes in pieces", [large.subarray(0, 1 << 20), large.subarray(1 << 20)]],
  ])("writes a zlib stream that inflates to its input: %s", (_, pieces: Uint8Array[]) => {
    const deflater = new RowDeflater();
    for (const piece of pieces) deflater.push(piece);
    const stream = Buffer.concat(deflater.finish());
    expect(inflateSync(stream).equals(Buffer.concat(pieces))).toBe(true);
  });

  it("keeps codes within their limit and complete when the counts would make them deeper", () => {
    // Fibonacci counts give a Huffman tree one level deeper per symbol.
    const counts = [1, 1];
    while (counts.length < 30) counts.push(counts.at(-1)! + counts.at(-2)!);
    const lengths = huffmanLengths(counts, 15);
    expect(Math.max(...lengths)).toBe(15);
    expect([...lengths].reduce((sum, length) => sum + 2 ** -length, 0)).toBe(1);
  });
});

describe("flattenRowsOnBlack", () => {
  it.each([
    ["keeps an opaque pixel", [10, 200, 30, 255], [10, 200, 30, 255]],
    ["makes a clear pixel black", [10, 200, 30, 0], [0, 0, 0, 255]],
    ["scales a half-covered pixel by its alpha", [255, 100, 3, 128], [128, 50, 2, 255]],
  ])("%s", (_, pixel, flat) => {
    const rows = new Uint8ClampedArray([...pixel, 1, 2, 3, 255]);
    expect([...flattenRowsOnBlack(rows)]).toEqual([...flat, 1, 2, 3, 255]);
  });
});
