// The drawing surface of the renderer. Drawing code takes a `DrawContext` as an argument and
// never reaches for the DOM itself, so the pure parts run under Node with a recording fake.
// Off-screen canvases (the grain tile, blurred pictures, sample screens, tilted devices) come
// from the factory of the render environment (env.ts).

/** The subset of the canvas 2D context that the renderer uses. */
export type DrawContext = Pick<
  CanvasRenderingContext2D,
  | "save"
  | "restore"
  | "translate"
  | "rotate"
  | "scale"
  | "transform"
  | "setTransform"
  | "getTransform"
  | "resetTransform"
  | "beginPath"
  | "closePath"
  | "moveTo"
  | "lineTo"
  | "arc"
  | "arcTo"
  | "ellipse"
  | "quadraticCurveTo"
  | "bezierCurveTo"
  | "rect"
  | "fill"
  | "stroke"
  | "clip"
  | "fillRect"
  | "strokeRect"
  | "clearRect"
  | "fillText"
  | "measureText"
  | "drawImage"
  | "createLinearGradient"
  | "createRadialGradient"
  | "createPattern"
  | "getImageData"
  | "putImageData"
  | "setLineDash"
  | "fillStyle"
  | "strokeStyle"
  | "lineWidth"
  | "lineCap"
  | "lineJoin"
  | "globalAlpha"
  | "globalCompositeOperation"
  | "filter"
  | "shadowColor"
  | "shadowBlur"
  | "shadowOffsetX"
  | "shadowOffsetY"
  | "font"
  | "textAlign"
  | "textBaseline"
  | "letterSpacing"
  | "imageSmoothingEnabled"
  | "imageSmoothingQuality"
>;

/** An off-screen canvas as the renderer needs it: a size, a 2D context and a picture to draw. */
export interface ScratchCanvas {
  width: number;
  height: number;
  getContext(kind: "2d"): DrawContext | null;
}

/** A picture that `drawImage` accepts (decoded images, canvases). */
export type Picture = CanvasImageSource;

/** A decoded picture with its natural size (an HTMLImageElement in the page). */
export type LoadedImage = Picture & { naturalWidth: number; naturalHeight: number };

export type CanvasFactory = (width: number, height: number) => ScratchCanvas | null;

/** The platform's own off-screen canvas: a page canvas, a worker's, or nothing in plain Node. */
export function platformCanvas(width: number, height: number): ScratchCanvas | null {
  if (typeof document !== "undefined") {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    // An off-screen canvas is drawn on and copied from, never shown: its pixels stay in main
    // memory, where a GPU surface of the engine (software GL under WebKitGTK) would cost
    // megabytes per canvas whatever its size and a read back at every copy.
    canvas.getContext("2d", cpuCanvas);
    return canvas as unknown as ScratchCanvas;
  }
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height) as unknown as ScratchCanvas;
  return null;
}

/** The context options of canvases kept in main memory (see `platformCanvas`). */
export const cpuCanvas: CanvasRenderingContext2DSettings = { willReadFrequently: true };

/**
 * Lets go of an off-screen canvas's pixels at once, rather than when the collector finds the
 * canvas: a cache drawing many large pictures in a row would otherwise hold all of them.
 */
export function releaseCanvas(canvas: ScratchCanvas): void {
  canvas.width = 0;
  canvas.height = 0;
}
