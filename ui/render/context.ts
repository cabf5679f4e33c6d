// The drawing surface of the renderer. Drawing code takes a `DrawContext` as an argument and
// never reaches for the DOM itself, so the pure parts run under Node with a recording fake.
// Off-screen canvases (the grain tile, blurred pictures, sample screens, tilted devices) come
// from the factory of the render environment (env.ts).

/** The six numbers of a 2D transform, as `getTransform` gives them. */
export type Matrix2D = Pick<DOMMatrix, "a" | "b" | "c" | "d" | "e" | "f">;

// What the renderer asks of a context about pictures: it draws and repeats the platform's
// pictures and its own off-screen canvases alike, and reads its transform's six numbers.
interface PictureDrawing {
  drawImage(image: Picture, dx: number, dy: number): void;
  drawImage(image: Picture, dx: number, dy: number, dw: number, dh: number): void;
  drawImage(image: Picture, sx: number, sy: number, sw: number, sh: number, dx: number, dy: number, dw: number, dh: number): void;
  createPattern(image: Picture, repetition: string | null): CanvasPattern | null;
  getTransform(): Matrix2D;
}

/**
 * The subset of the canvas 2D context that the renderer uses: a page canvas's or an off-screen
 * canvas's context, or the recording fake of the tests.
 */
export interface DrawContext extends PictureDrawing, DrawingState {}

type DrawingState = Pick<
  CanvasRenderingContext2D,
  | "save"
  | "restore"
  | "translate"
  | "rotate"
  | "scale"
  | "transform"
  | "setTransform"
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
  | "createLinearGradient"
  | "createRadialGradient"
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

/**
 * An off-screen canvas as the renderer needs it: a size and a 2D context. A context draws it as
 * a picture (a page canvas, an off-screen canvas, or a fake that only fakes draw).
 */
export interface ScratchCanvas {
  width: number;
  height: number;
  getContext(kind: "2d"): DrawContext | null;
}

/** A picture that a `DrawContext` draws: decoded images, the platform's canvases, scratch canvases. */
export type Picture = CanvasImageSource | ScratchCanvas;

/** A decoded picture with its natural size (an HTMLImageElement in the page). */
export type LoadedImage = Picture & { naturalWidth: number; naturalHeight: number };

export type CanvasFactory = (width: number, height: number) => ScratchCanvas | null;

/** A canvas of the platform: one on the page, or an off-screen one in a worker. */
export type PlatformCanvas = HTMLCanvasElement | OffscreenCanvas;

/** The platform's own off-screen canvas: a page canvas, a worker's, or nothing in plain Node. */
export function platformCanvas(width: number, height: number): PlatformCanvas | null {
  if (typeof document !== "undefined") {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    // An off-screen canvas is drawn on and copied from, never shown: its pixels stay in main
    // memory, where a GPU surface of the engine (software GL under WebKitGTK) would cost
    // megabytes per canvas whatever its size and a read back at every copy.
    canvas.getContext("2d", cpuCanvas);
    return canvas;
  }
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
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

/** Whether the page runs in WebKit's own engine (Chromium's names WebKit in its user agent too). */
export const inWebKit =
  typeof navigator !== "undefined" && /AppleWebKit\//.test(navigator.userAgent) && !/Chrom(e|ium)\//.test(navigator.userAgent);

// JavaScriptCore gives a buffer's memory back as soon as `transfer` detaches it. Chromium's engine
// does not: there the peak of an export grew to three times what it was, so the buffers are left
// to its collector.
const freesOnTransfer = inWebKit;

/**
 * Gives a buffer's memory back at once where the engine does so on `transfer`, instead of when
 * the collector finds it: an encoder that takes a picture's pixels band by band would otherwise
 * leave tens of megabytes of spent bands to the collector per picture. The buffer may be empty
 * afterwards; nothing may read it again.
 */
export function releaseBuffer(buffer: ArrayBufferLike): void {
  if (!freesOnTransfer) return;
  const transfer = (buffer as { transfer?: (length: number) => ArrayBuffer }).transfer;
  if (typeof transfer === "function" && !(buffer as { detached?: boolean }).detached) transfer.call(buffer, 0);
}

/** A scratch canvas given back for another drawing: resized (which clears it) or cleared. */
export function reuseCanvas(canvas: ScratchCanvas, width: number, height: number): ScratchCanvas {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  } else {
    const ctx = canvas.getContext("2d");
    ctx?.setTransform(1, 0, 0, 1, 0, 0);
    ctx?.clearRect(0, 0, width, height);
  }
  return canvas;
}
