// The drawing surface of the renderer. Drawing code takes a `DrawContext` as an argument and
// never reaches for the DOM itself, so the pure parts run under Node with a recording fake.
// Off-screen canvases (the grain tile, blurred pictures, sample screens, tilted devices) come
// from one replaceable factory, and the engine's abilities are probed once and kept here.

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

export type CanvasFactory = (width: number, height: number) => ScratchCanvas | null;

function platformCanvas(width: number, height: number): ScratchCanvas | null {
  if (typeof document !== "undefined") {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas as unknown as ScratchCanvas;
  }
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height) as unknown as ScratchCanvas;
  return null;
}

let canvasFactory: CanvasFactory = platformCanvas;

/** Makes an off-screen canvas, or nothing where the platform has none (plain Node). */
export function createCanvas(width: number, height: number): ScratchCanvas | null {
  return canvasFactory(width, height);
}

/** Replaces the canvas factory (tests install a fake one); nothing restores the platform's. */
export function setCanvasFactory(factory: CanvasFactory | null): void {
  canvasFactory = factory ?? platformCanvas;
  measureContextCache = undefined;
}

let measureContextCache: DrawContext | null | undefined;

/**
 * The process-wide 2 × 2 scratch context used only to set fonts and measure text. It is made
 * on first use rather than at import, so that modules importing the renderer load under Node.
 */
export function measureContext(): DrawContext {
  if (measureContextCache === undefined) measureContextCache = createCanvas(2, 2)?.getContext("2d") ?? null;
  if (!measureContextCache) throw new Error("No drawing surface is available to measure text on.");
  return measureContextCache;
}

/** What the engine does with two canvas features that it may accept without honouring. */
export interface EngineCapabilities {
  /** `filter = "blur(…)"` really blurs (false in WebKitGTK, which accepts it and draws sharp). */
  filterBlur: boolean;
  /** `letterSpacing` really spreads the glyphs that `fillText` draws. */
  letterSpacing: boolean;
}

let capabilities: EngineCapabilities | undefined;

/** Sets the capabilities by hand (tests, or a caller that knows better); null probes again. */
export function setEngineCapabilities(value: EngineCapabilities | null): void {
  capabilities = value ?? undefined;
}

/** The engine's capabilities, probed once on a real canvas; both false where none exists. */
export function engineCapabilities(): EngineCapabilities {
  capabilities ??= probeCapabilities();
  return capabilities;
}

function probeCapabilities(): EngineCapabilities {
  return { filterBlur: probeFilterBlur(), letterSpacing: probeLetterSpacing() };
}

// One white pixel drawn through a blur filter must leave colour on its neighbours.
function probeFilterBlur(): boolean {
  const source = createCanvas(9, 9);
  const target = createCanvas(9, 9);
  const from = source?.getContext("2d");
  const to = target?.getContext("2d");
  if (!source || !from || !to) return false;
  try {
    from.fillStyle = "#fff";
    from.fillRect(4, 4, 1, 1);
    to.filter = "blur(2px)";
    to.drawImage(source as unknown as CanvasImageSource, 0, 0);
    to.filter = "none";
    return (to.getImageData(2, 4, 1, 1).data[3] ?? 0) > 0;
  } catch {
    return false;
  }
}

// The right edge of the ink of "II" must move when letter spacing is set.
function probeLetterSpacing(): boolean {
  const canvas = createCanvas(120, 40);
  const ctx = canvas?.getContext("2d");
  if (!canvas || !ctx || typeof ctx.letterSpacing !== "string") return false;
  const inkRight = (spacing: string): number => {
    ctx.clearRect(0, 0, 120, 40);
    ctx.letterSpacing = spacing;
    ctx.font = "24px sans-serif";
    ctx.fillStyle = "#000";
    ctx.textBaseline = "middle";
    ctx.fillText("II", 4, 20);
    const data = ctx.getImageData(0, 0, 120, 40).data;
    let right = -1;
    for (let y = 0; y < 40; y++) for (let x = 0; x < 120; x++) if ((data[(y * 120 + x) * 4 + 3] ?? 0) > 0 && x > right) right = x;
    return right;
  };
  try {
    const plain = inkRight("0px");
    const spread = inkRight("20px");
    ctx.letterSpacing = "0px";
    return plain >= 0 && spread - plain >= 15;
  } catch {
    return false;
  }
}
