// What the engine draws of the canvas features that it may accept without honouring. Each is
// probed on small canvases from a canvas factory; the render environment probes once, on first
// use, and the drawing code reads the answers from there. Tests set them by hand.

import type { CanvasFactory } from "./context";

/** What the engine does with canvas features that it may accept without honouring. */
export interface EngineCapabilities {
  /** `filter = "blur(…)"` really blurs (false in WebKitGTK, which accepts it and draws sharp). */
  filterBlur: boolean;
  /** `letterSpacing` really spreads the glyphs that `fillText` draws. */
  letterSpacing: boolean;
  /** `shadowBlur` really spreads a shadow beyond its caster. */
  shadowBlur: boolean;
  /**
   * Two pictures drawn edge to edge at a fractional position leave no seam between them (false
   * in WebKitGTK, which covers each partly there, and the two partial covers let the backdrop
   * through).
   */
  seamlessStrips: boolean;
}

/** What the engine does, probed on canvases of the factory; all false where it makes none. */
export function probeCapabilities(createCanvas: CanvasFactory): EngineCapabilities {
  return {
    filterBlur: probeFilterBlur(createCanvas),
    letterSpacing: probeLetterSpacing(createCanvas),
    shadowBlur: probeShadowBlur(createCanvas),
    seamlessStrips: probeSeamlessStrips(createCanvas),
  };
}

// Two strips of one opaque pixel stretched to 1.5 pixels each and laid edge to edge must leave
// the pixel they share opaque.
function probeSeamlessStrips(createCanvas: CanvasFactory): boolean {
  const source = createCanvas(1, 1);
  const target = createCanvas(4, 1);
  const from = source?.getContext("2d");
  const to = target?.getContext("2d");
  if (!source || !from || !to) return false;
  try {
    from.fillStyle = "#fff";
    from.fillRect(0, 0, 1, 1);
    to.drawImage(source, 0, 0, 1, 1, 0, 0, 1.5, 1);
    to.drawImage(source, 0, 0, 1, 1, 1.5, 0, 1.5, 1);
    return (to.getImageData(1, 0, 1, 1).data[3] ?? 0) === 255;
  } catch {
    return false;
  }
}

// A square casting a blurred shadow must leave colour beside itself.
function probeShadowBlur(createCanvas: CanvasFactory): boolean {
  const canvas = createCanvas(24, 24);
  const ctx = canvas?.getContext("2d");
  if (!canvas || !ctx) return false;
  try {
    ctx.shadowColor = "#000";
    ctx.shadowBlur = 8;
    ctx.fillStyle = "#000";
    ctx.fillRect(10, 10, 4, 4);
    return (ctx.getImageData(7, 12, 1, 1).data[3] ?? 0) > 0;
  } catch {
    return false;
  }
}

// One white pixel drawn through a blur filter must leave colour on its neighbours.
function probeFilterBlur(createCanvas: CanvasFactory): boolean {
  const source = createCanvas(9, 9);
  const target = createCanvas(9, 9);
  const from = source?.getContext("2d");
  const to = target?.getContext("2d");
  if (!source || !from || !to) return false;
  try {
    from.fillStyle = "#fff";
    from.fillRect(4, 4, 1, 1);
    to.filter = "blur(2px)";
    to.drawImage(source, 0, 0);
    to.filter = "none";
    return (to.getImageData(2, 4, 1, 1).data[3] ?? 0) > 0;
  } catch {
    return false;
  }
}

// The right edge of the ink of "II" must move when letter spacing is set.
function probeLetterSpacing(createCanvas: CanvasFactory): boolean {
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
