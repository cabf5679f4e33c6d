// Realistic phone screenshots, made in Node in some tens of milliseconds each: 1290 × 2796 RGB
// PNGs of about 4 MB, a grainy photo between a title and rows of cards and text drawn in the
// page's own fonts. Compressing the photo is what costs, so every photo is a crop of one tall photo
// compressed once, a band of rows to an IDAT chunk: a screenshot adds only its own title and
// cards, and a page that keeps the parts it was given needs only those.

import { constants, deflateRawSync } from "node:zlib";
import { adler32 } from "../../ui/render/deflate";
import { PNG_SIGNATURE, pngChunk as chunk } from "./pngChunks";

const WIDTH = 1290;
const HEIGHT = 2796;
const ROW = 1 + WIDTH * 3; // filter byte (none) and RGB
const PHOTO_TOP = 180;
const PHOTO_ROWS = 1100;
const BAND = 10; // photo rows per shared IDAT chunk
const CROPS = 60; // distinct photos, a band of rows apart
const CELL = 100; // a glyph's square in the page's drawing of them, its baseline at 80

const CHARS = [..." .·0123456789abcdefghijklmnopqrstuvwxyzIL"];
const FONTS = ["bold 64px sans-serif", "40px sans-serif"];

/** Coverage (one byte a pixel, base64) and advance of each glyph in each font, as the page draws them. */
export interface Glyphs {
  coverage: string;
  advances: number[];
}

/** The page's script that gives the `Glyphs` of each font. */
export const GLYPHS = `
  const chars = ${JSON.stringify(CHARS)};
  return ${JSON.stringify(FONTS)}.map((font) => {
    const canvas = document.createElement("canvas");
    canvas.width = ${CELL} * chars.length;
    canvas.height = ${CELL};
    const ctx = canvas.getContext("2d");
    ctx.font = font;
    chars.forEach((char, i) => ctx.fillText(char, i * ${CELL} + 10, 80));
    const rgba = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    return {
      coverage: new Uint8Array(rgba.length / 4).map((_, i) => rgba[i * 4 + 3]).toBase64(),
      advances: chars.map((char) => ctx.measureText(char).width),
    };
  });`;

type Rgb = readonly [number, number, number];
interface Font {
  coverage: Buffer;
  advances: number[];
}

function hsl(hue: number, saturation: number, lightness: number): Rgb {
  const a = saturation * Math.min(lightness, 1 - lightness);
  const channel = (n: number) => {
    const k = (n + hue / 30) % 12;
    return Math.round(255 * (lightness - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [channel(0), channel(8), channel(4)];
}

// Each part ends on a byte boundary without ending the stream, so parts compressed apart join.
// Grain has nothing to match: the photo's bands are coded without looking for matches.
const deflatePart = (rows: Buffer, strategy = constants.Z_DEFAULT_STRATEGY) =>
  deflateRawSync(rows, { level: 1, strategy, finishFlush: constants.Z_SYNC_FLUSH });

const at = (x: number, y: number) => y * ROW + 1 + x * 3;

function fillRect(raw: Buffer, x: number, y: number, width: number, height: number, [r, g, b]: Rgb): void {
  const start = at(x, y);
  for (let i = start; i < start + width * 3; i += 3) {
    raw[i] = r;
    raw[i + 1] = g;
    raw[i + 2] = b;
  }
  for (let row = 1; row < height; row++) raw.copyWithin(start + row * ROW, start, start + width * 3);
}

function fillText(raw: Buffer, font: Font, text: string, x: number, baseline: number, colour: Rgb): void {
  const stride = CELL * CHARS.length;
  let pen = x;
  for (const char of text) {
    const index = CHARS.indexOf(char);
    if (index < 0) throw new Error(`no glyph for "${char}"`);
    const left = Math.round(pen) - 10;
    for (let cy = 0; cy < CELL; cy++) {
      for (let cx = 0; cx < CELL; cx++) {
        const alpha = font.coverage[cy * stride + index * CELL + cx]!;
        if (alpha === 0) continue;
        const i = at(left + cx, baseline - 80 + cy);
        for (let c = 0; c < 3; c++) raw[i + c]! += Math.round(((colour[c]! - raw[i + c]!) * alpha) / 255);
      }
    }
    pen += font.advances[index]!;
  }
}

// A photo of waves and grain as tall as all the crops: its rows, and its bands as IDAT chunks.
function tallPhoto(): { raw: Buffer; bands: Buffer[] } {
  const rows = PHOTO_ROWS + (CROPS - 1) * BAND;
  const raw = Buffer.alloc(rows * ROW);
  const pixels = new Uint8ClampedArray(raw.buffer, raw.byteOffset, raw.length);
  let state = 1;
  const random = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0) / 4294967296;
  for (let y = 0; y < rows; y++) {
    const swell = 40 * Math.cos(y / 37);
    for (let x = 0; x < WIDTH; x++) {
      const i = at(x, y);
      const wave = 90 + 60 * Math.sin(x / (60 + 40 * random()) + y / 90) + swell;
      pixels[i] = wave + random() * 34;
      pixels[i + 1] = wave * 0.8 + random() * 34;
      pixels[i + 2] = 255 - wave + random() * 34;
    }
  }
  const bands: Buffer[] = [];
  for (let y = 0; y < rows; y += BAND) {
    bands.push(chunk("IDAT", deflatePart(raw.subarray(y * ROW, (y + BAND) * ROW), constants.Z_HUFFMAN_ONLY)));
  }
  return { raw, bands };
}

export interface Screenshot {
  name: string;
  /** The PNG file in order; parts that several screenshots share are the same Buffer objects. */
  parts: Buffer[];
}

export type ScreenshotMaker = (seed: number, n: number) => Screenshot;

/**
 * A maker of distinct screenshots, given the page's glyphs (the result of `GLYPHS`); the
 * screenshots it makes one after another have photos of `CROPS` different crops in turn.
 */
export function screenshotMaker(glyphs: Glyphs[]): ScreenshotMaker {
  const [title, body] = glyphs.map(({ coverage, advances }) => ({ coverage: Buffer.from(coverage, "base64"), advances }));
  const photo = tallPhoto();
  const header = Buffer.alloc(13);
  header.writeUInt32BE(WIDTH, 0);
  header.writeUInt32BE(HEIGHT, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const head = Buffer.concat([PNG_SIGNATURE, chunk("IHDR", header)]);
  const end = chunk("IEND", Buffer.alloc(0));
  // One picture's rows, drawn over for each screenshot: every row's filter byte stays zero.
  const raw = Buffer.alloc(HEIGHT * ROW);
  let made = 0;
  return (seed, n) => {
    let state = seed * 7919 + n * 104729 + 1;
    const random = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0) / 4294967296;
    const hue = Math.floor(random() * 360);
    fillRect(raw, 0, 0, WIDTH, HEIGHT, hsl(hue, 0.3, 0.97));
    const crop = made++ % CROPS;
    photo.raw.copy(raw, PHOTO_TOP * ROW, crop * BAND * ROW, (crop * BAND + PHOTO_ROWS) * ROW);
    fillText(raw, title!, `Listing ${seed}.${n}`, 60, 120, [0x1d, 0x1d, 0x1f]);
    for (let row = 0; row < 14; row++) {
      const top = 1340 + row * 100;
      fillRect(raw, 60, top, 72, 72, hsl((hue + row * 23) % 360, 0.6, 0.55));
      fillText(raw, body!, `Item ${row} · ${random().toString(36).slice(2, 12)}`, 160, top + 50, [0x33, 0x33, 0x33]);
    }
    const above = Buffer.concat([Buffer.from([0x78, 0x01]), deflatePart(raw.subarray(0, PHOTO_TOP * ROW))]);
    const below = deflatePart(raw.subarray((PHOTO_TOP + PHOTO_ROWS) * ROW));
    const trailer = Buffer.alloc(6);
    trailer.set([0x03, 0x00]); // an empty last block ends the stream
    trailer.writeUInt32BE(adler32(raw), 2);
    return {
      name: `shot-${seed}-${n}.png`,
      parts: [
        head,
        chunk("IDAT", above),
        ...photo.bands.slice(crop, crop + PHOTO_ROWS / BAND),
        chunk("IDAT", Buffer.concat([below, trailer])),
        end,
      ],
    };
  };
}
