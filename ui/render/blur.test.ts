import { describe, expect, it } from "vitest";
import { blurAlpha, blurAlphaSteps, blurRgba, boxRadiiForSigma } from "./blur";

// One opaque white pixel in the middle of a transparent row buffer.
function dot(size: number): Uint8ClampedArray {
  const data = new Uint8ClampedArray(size * size * 4);
  const centre = ((size * size) >> 1) * 4;
  data.set([255, 255, 255, 255], centre);
  return data;
}

describe("blurRgba", () => {
  it.each([2, 5, 12])("spreads a point with the variance of a Gaussian of sigma %i", (sigma) => {
    const size = 8 * sigma + 1;
    const data = new Uint8ClampedArray(size * size * 4);
    // A bright stripe nine pixels wide and as high as the buffer keeps the rounding error of
    // 8-bit storage small against the signal; its columns carry a one-dimensional profile.
    const centre = size >> 1;
    for (let y = 0; y < size; y++) for (let x = centre - 4; x <= centre + 4; x++) data.set([255, 255, 255, 255], (y * size + x) * 4);
    blurRgba(data, size, size, sigma);
    let total = 0,
      variance = 0;
    for (let x = 0; x < size; x++) {
      let column = 0;
      for (let y = 0; y < size; y++) column += data[(y * size + x) * 4 + 3]!;
      total += column;
      variance += column * (x - centre) ** 2;
    }
    // The stripe itself adds a variance of (9² − 1) / 12 px² before blurring.
    expect(Math.sqrt(variance / total - 80 / 12)).toBeCloseTo(sigma, 0);
  });

  it("keeps colours of a uniform picture and fades toward transparent edges", () => {
    const size = 20;
    const data = new Uint8ClampedArray(size * size * 4);
    for (let i = 0; i < data.length; i += 4) data.set([200, 100, 50, 255], i);
    blurRgba(data, size, size, 2);
    const middle = (10 * size + 10) * 4;
    expect([...data.slice(middle, middle + 4)]).toEqual([200, 100, 50, 255]);
    expect([...data.slice(0, 3)]).toEqual([200, 100, 50]);
    expect(data[3]).toBeLessThan(128);
  });

  it("leaves pixels alone without a blur", () => {
    const data = dot(5);
    blurRgba(data, 5, 5, 0);
    expect(data).toEqual(dot(5));
    expect(boxRadiiForSigma(0)).toEqual([0, 0, 0]);
  });
});

describe("blurAlpha", () => {
  it("blurs the alpha as blurRgba does and leaves the colours as they are", () => {
    const size = 33;
    const data = new Uint8ClampedArray(size * size * 4);
    for (let y = 10; y < 20; y++) for (let x = 8; x < 25; x++) data.set([30, 60, 90, 200], (y * size + x) * 4);
    const whole = data.slice();
    blurRgba(whole, size, size, 3);
    const alpha = data.slice();
    blurAlpha(alpha, size, size, 3);
    for (let i = 0; i < data.length; i += 4) {
      expect(alpha[i + 3]).toBe(whole[i + 3]);
      expect([...alpha.slice(i, i + 3)]).toEqual([...data.slice(i, i + 3)]);
    }
  });

  it("gives in steps, a few lines each, the blur of every line alike", () => {
    // Wider and taller than a step's lines, so that both passes take several steps; a square of
    // alpha away from the edges blurs into a picture symmetric about its centre both ways.
    const [width, height] = [301, 401];
    const data = new Uint8ClampedArray(width * height * 4);
    for (let y = 150; y < 251; y++) for (let x = 100; x < 201; x++) data[(y * width + x) * 4 + 3] = 255;
    let steps = 0;
    for (const _ of blurAlphaSteps(data, width, height, 12)) steps++;
    expect(steps).toBeGreaterThan(12);
    const alpha = (x: number, y: number) => data[(y * width + x) * 4 + 3]!;
    for (let y = 0; y < height; y += 7)
      for (let x = 0; x < width; x += 5) {
        expect(alpha(width - 1 - x, y)).toBe(alpha(x, y));
        expect(alpha(x, height - 1 - y)).toBe(alpha(x, y));
      }
    expect(alpha(150, 200)).toBe(255);
    expect(alpha(150, 130)).toBeGreaterThan(0);
  });
});
