// The scene on which both engines' tests hold the export's drawing worker to the page's drawing:
// titles in several families, a turned phone with its shadow and glare showing a PNG upload, a
// JPEG upload upright and as a picture, a translucent picture, and an SVG upload, which the
// worker cannot decode (the page draws that slide). `workerUploads` makes the uploads in the page.

import { dataUrl, squareSvg } from "./iconProbe";
import { layeredDoc } from "./layeredCases";

const text = (id: string, font: string, weight: number, y: number, words: string) => ({
  id,
  type: "text",
  text: words,
  x: 660,
  y,
  w: 1200,
  font,
  weight,
  size: 96,
  lh: 1.1,
  ls: 0,
  color: "#ffffff",
  align: "center",
});
const device = (id: string, screen: string, turned: boolean) => ({
  id,
  type: "device",
  model: "iphone",
  screen,
  w: 640,
  x: 660,
  y: 1700,
  rot: turned ? 7 : 0,
  tiltX: turned ? 12 : 0,
  tiltY: turned ? -8 : 0,
  shadow: 0.6,
});
const picture = (id: string, src: string, y: number, opacity?: number) => ({
  id,
  type: "image",
  src,
  w: 500,
  x: 400,
  y,
  radius: 0.1,
  opacity,
});

export const workerDoc = {
  ...layeredDoc,
  slides: [
    {
      id: "families",
      layers: [
        text("a", "Inter Variable", 800, 220, "Plan your day"),
        text("b", "Fraunces Variable", 600, 380, "Quiet mornings"),
        text("c", "Caveat", 700, 520, "with friends"),
        text("d", "Anton", 400, 660, "ALL IN ONE"),
        text("e", "Instrument Serif", 400, 800, "Gently done"),
        device("phone", "up:png", true),
      ],
    },
    {
      id: "jpeg",
      layers: [device("phone", "up:jpeg", false), picture("photo", "up:jpeg", 500), picture("glass", "up:png", 2500, 0.5)],
    },
    { id: "svg", layers: [text("a", "Outfit Variable", 700, 300, "Vector"), device("phone", "up:svg", true)] },
  ],
};

/** The uploads of the scene, made in the page by the gallery's `call`. */
export async function workerUploads(call: <T>(name: string, ...args: unknown[]) => Promise<T>): Promise<Record<string, string>> {
  const png = await call<string>("samplePhoto", 1290, 2796);
  return { png, jpeg: await call<string>("asJpeg", png), svg: dataUrl("image/svg+xml", squareSvg("#2d6cdf")) };
}

/** Each slide by the worker (but the SVG's, by the page), in both formats, with the page's very files. */
export const workerExpected = [
  [0, "png", true, true],
  [1, "png", true, true],
  [2, "png", false, true],
  [0, "jpg", true, true],
  [1, "jpg", true, true],
  [2, "jpg", false, true],
];

export type WorkerPair = { slide: number; format: string; byWorker: boolean; same: boolean };
