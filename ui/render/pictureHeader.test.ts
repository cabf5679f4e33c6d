import { PNG } from "pngjs";
import { describe, expect, it } from "vitest";
import { dataUrlHead, declaredPictureSize, isPictureTooLarge, PictureTooLarge, refuseLargeDataUrl, refuseLargeFile } from "./pictureHeader";

// The first bytes of each format as an encoder writes them, for a picture of w × h.
const bytes = (...parts: (number[] | string | Uint8Array)[]) =>
  Uint8Array.from(parts.flatMap((part) => (typeof part === "string" ? [...part].map((c) => c.charCodeAt(0)) : [...part])));
const be16 = (n: number) => [n >> 8, n & 255];
const be32 = (n: number) => [n >>> 24, (n >> 16) & 255, (n >> 8) & 255, n & 255];
const le16 = (n: number) => [n & 255, n >> 8];
const le24 = (n: number) => [n & 255, (n >> 8) & 255, n >> 16];
const le32 = (n: number) => [n & 255, (n >> 8) & 255, (n >> 16) & 255, (n >>> 24) & 255];

const png = (w: number, h: number) => bytes("\x89PNG\r\n\x1a\n", be32(13), "IHDR", be32(w), be32(h), [8, 6, 0, 0, 0], be32(0));
const jpeg = (w: number, h: number, metadata = 0) =>
  bytes(
    [0xff, 0xd8],
    [0xff, 0xe0],
    be16(16),
    "JFIF\0",
    [1, 1, 0, 0, 1, 0, 1, 0, 0],
    // EXIF-like metadata before the frame header, in segments of at most 65,533 bytes
    ...Array.from({ length: Math.ceil(metadata / 65_000) }, () => [0xff, 0xe1, ...be16(65_002), ...new Array<number>(65_000).fill(0)]),
    [0xff, 0xff], // a fill byte
    [0xff, 0xc2],
    be16(17),
    [8],
    be16(h),
    be16(w),
    [3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1],
  );
const gif = (w: number, h: number) => bytes("GIF89a", le16(w), le16(h), [0xf7, 0, 0]);
const riff = (chunk: string, body: number[]) => bytes("RIFF", le32(4 + 8 + body.length), "WEBP", chunk, le32(body.length), body);
const webpLossy = (w: number, h: number) => riff("VP8 ", [0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a, ...le16(w), ...le16(h), 0, 0]);
const webpLossless = (w: number, h: number) => {
  const bits = (w - 1) | ((h - 1) << 14) | (1 << 28);
  return riff("VP8L", [0x2f, ...le32(bits >>> 0), 0, 0, 0, 0, 0]);
};
const webpExtended = (w: number, h: number) => riff("VP8X", [0x10, 0, 0, 0, ...le24(w - 1), ...le24(h - 1), 0, 0]);
const bmp = (w: number, h: number) => bytes("BM", le32(0), le32(0), le32(54), le32(40), le32(w), le32(-h), le16(1), le16(32));
const bmpCore = (w: number, h: number) => bytes("BM", le32(0), le32(0), le32(26), le32(12), le16(w), le16(h), le16(1), le16(24));

describe("the declared size of a picture", () => {
  // Each format with the bytes it needs for its size (a negative count: all but that many), and
  // its largest size as encoded: a lossy or lossless WebP holds 14 bits per side.
  const formats = [
    ["PNG", png, 24, 20000],
    ["JPEG", jpeg, -10, 20000],
    ["GIF", gif, 10, 20000],
    ["lossy WebP", webpLossy, 30, 16383],
    ["lossless WebP", webpLossless, 25, 16383],
    ["extended WebP", webpExtended, 30, 20000],
    ["BMP", bmp, 26, 20000],
    ["BMP with the core header", bmpCore, 22, 20000],
  ] as const;

  it.each(formats)("%s: read whole, and nothing from a header cut before its size", (_, make, needed, largest) => {
    for (const [w, h] of [
      [1, 1],
      [largest, largest],
      [16383, 9001],
    ] as const) {
      const head = make(w, h);
      expect(declaredPictureSize(head)).toEqual({ width: w, height: h });
      expect(declaredPictureSize(head.slice(0, needed > 0 ? needed - 1 : head.length + needed - 1))).toBeNull();
    }
  });

  it("reads what a real encoder wrote, a JPEG frame header behind long metadata, and nothing from other files", () => {
    expect(declaredPictureSize(PNG.sync.write(new PNG({ width: 3, height: 2 })))).toEqual({ width: 3, height: 2 });
    expect(declaredPictureSize(jpeg(7000, 7000, 200_000))).toEqual({ width: 7000, height: 7000 });
    expect(declaredPictureSize(jpeg(7000, 7000, 200_000).slice(0, 150_000))).toBeNull();
    for (const other of [
      bytes("<svg xmlns='http://www.w3.org/2000/svg'/>"),
      bytes(""),
      bytes("RIFF", le32(0), "WAVE"),
      bytes([0xff, 0xd8, 0xff, 0xda, 0, 2]),
    ])
      expect(declaredPictureSize(other)).toBeNull();
  });

  it.each([
    [16384, 3000, false],
    [16385, 1, true],
    [1, 16385, true],
    [7000, 7000, false],
    [7072, 7072, true],
    [20000, 20000, true],
    [100000, 1000, true],
  ])("%i × %i refused: %s", (width, height, refused) => {
    expect(isPictureTooLarge({ width, height })).toBe(refused);
  });
});

describe("refusing a picture before it is decoded", () => {
  const base64 = (head: Uint8Array) => Buffer.from(head).toString("base64");

  it("reads a data URL's head in base64 and percent-encoded", () => {
    expect(dataUrlHead(`data:image/png;base64,${base64(png(5, 6))}`)).toEqual(png(5, 6));
    expect(dataUrlHead(`data:image/gif,GIF89a%05%00%06%00`)).toEqual(gif(5, 6).slice(0, 10));
    expect(dataUrlHead("https://example.test/a.png")).toBeNull();
  });

  it.each([
    ["a PNG of 20000 × 20000", true, png(20000, 20000)],
    ["a PNG of 100000 × 1000", true, png(100000, 1000)],
    ["a JPEG of 8000 × 8000 behind metadata", true, jpeg(8000, 8000, 100_000)],
    ["a JPEG of 7000 × 7000", false, jpeg(7000, 7000)],
    ["a GIF of 60000 × 2", true, gif(60000, 2)],
    ["a cut header", false, png(20000, 20000).slice(0, 20)],
    ["text", false, bytes("not a picture")],
  ] as const)("%s: refused %s, from a file and from a data URL", async (_, refused, head) => {
    const file = new Blob([head]);
    const url = `data:image/png;base64,${base64(head)}`;
    if (refused) {
      await expect(refuseLargeFile(file)).rejects.toBeInstanceOf(PictureTooLarge);
      expect(() => refuseLargeDataUrl(url)).toThrow(PictureTooLarge);
    } else {
      await expect(refuseLargeFile(file)).resolves.toBeUndefined();
      expect(() => refuseLargeDataUrl(url)).not.toThrow();
    }
  });
});
