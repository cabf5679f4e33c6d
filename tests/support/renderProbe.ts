import { globalCaller, type InPage, type ProbeTarget } from "./inPage";

// The scene gallery's window.gallery as both engines' render tests call it, the in-page decoding
// of an exported JPEG, and the measures the tests take of the pixels that come back.

/** An exported file as the gallery hands it over. */
export interface Encoded {
  type: string;
  size: number;
  base64: string;
}

/** Calls a function of window.gallery by name, awaiting its result in the page. */
export const galleryCaller = (target: () => ProbeTarget) => globalCaller("gallery", target);

/** In the page: the RGBA of the top left pixel of a JPEG given in base64, drawn on a canvas. */
export const jpegFirstPixel: InPage<string, number[]> = (base64) =>
  new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 1;
      const ctx = canvas.getContext("2d")!;
      ctx.drawImage(image, 0, 0);
      resolve([...ctx.getImageData(0, 0, 1, 1).data]);
    };
    image.onerror = () => reject(new Error("The JPEG did not decode."));
    image.src = `data:image/jpeg;base64,${base64}`;
  });

/** The chunk types of a PNG file, in order. */
export function chunkTypes(file: Buffer): string[] {
  const types: string[] = [];
  for (let at = 8; at < file.length; at += 12 + file.readUInt32BE(at)) types.push(file.toString("latin1", at + 4, at + 8));
  return types;
}

/** Mean absolute difference of horizontally neighbouring RGBA pixels: the sharpness of a picture. */
export function sharpness(pixels: number[], width: number): number {
  let sum = 0,
    count = 0;
  for (let i = 0; i + 4 < pixels.length; i += 4) {
    if ((i / 4) % width === width - 1) continue;
    sum += Math.abs(pixels[i]! - pixels[i + 4]!) + Math.abs(pixels[i + 1]! - pixels[i + 5]!);
    count++;
  }
  return sum / count;
}

/** A one-slide document with one large white text line in `font`, for the cold-font check. */
export function fontProbeDocument(font: string) {
  return {
    theme: "blank",
    palette: 0,
    ref: { w: 1000, h: 500 },
    bg: { type: "solid", color: "#000000" },
    slides: [
      {
        id: "s",
        layers: [
          {
            id: "t",
            type: "text",
            x: 500,
            y: 250,
            text: "Quillary",
            w: 1000,
            font,
            weight: 400,
            size: 200,
            lh: 1,
            ls: 0,
            color: "#ffffff",
            accent: "#ffffff",
          },
        ],
      },
    ],
  };
}
