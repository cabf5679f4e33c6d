// A phone-sized PNG with some detail (bands and a gradient), made at run time for the window
// benchmarks' uploads.

import { PNG } from "pngjs";

export function samplePng(width: number, height: number): Uint8Array {
  const png = new PNG({ width, height });
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const band = Math.floor(y / 60) % 2;
      png.data[i] = band ? 240 : Math.round((255 * x) / width);
      png.data[i + 1] = band ? 244 : Math.round((255 * y) / height);
      png.data[i + 2] = band ? 250 : 180;
      png.data[i + 3] = 255;
    }
  return new Uint8Array(PNG.sync.write(png));
}
