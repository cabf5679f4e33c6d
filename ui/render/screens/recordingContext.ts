// A drawing context for tests that draws nothing and records what would have been drawn: every
// fill, stroke, clip and text with its style and the bounding box of its path in device space
// (the current transform applied), so tests can ask what was drawn where without pixels.

import type { DrawContext } from "../context";

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export interface DrawnOp {
  op: "fill" | "stroke" | "clip" | "fillRect" | "fillText" | "drawImage";
  style: unknown;
  alpha: number;
  box: Box;
  text?: string;
  font?: string;
  align?: string;
  lineWidth?: number;
  shadowBlur?: number;
  shadowColor?: string;
  args?: unknown[];
}

export interface FakeGradient {
  kind: "linear" | "radial";
  coords: number[];
  stops: Array<[number, string]>;
  addColorStop(offset: number, colour: string): void;
}

type Matrix = [number, number, number, number, number, number];

interface State {
  m: Matrix;
  fillStyle: unknown;
  strokeStyle: unknown;
  globalAlpha: number;
  lineWidth: number;
  font: string;
  textAlign: string;
  textBaseline: string;
  shadowBlur: number;
  shadowColor: string;
  shadowOffsetX: number;
  shadowOffsetY: number;
  lineCap: string;
  lineJoin: string;
  lineDash: number[];
  imageSmoothingEnabled: boolean;
  imageSmoothingQuality: string;
  letterSpacing: string;
  globalCompositeOperation: string;
  filter: string;
}

/** Text width from a font text: half an em per character unless the test gives its own. */
export type Measurer = (text: string, font: string) => number;

export function fontSizeOf(font: string): number {
  const match = /([\d.]+)px/.exec(font);
  return match ? Number(match[1]) : 10;
}

const defaultMeasure: Measurer = (text, font) => [...text].length * fontSizeOf(font) * 0.5;

export class RecordingContext {
  readonly ops: DrawnOp[] = [];
  private state: State = {
    m: [1, 0, 0, 1, 0, 0],
    fillStyle: "#000000",
    strokeStyle: "#000000",
    globalAlpha: 1,
    lineWidth: 1,
    font: "10px sans-serif",
    textAlign: "start",
    textBaseline: "alphabetic",
    shadowBlur: 0,
    shadowColor: "rgba(0, 0, 0, 0)",
    shadowOffsetX: 0,
    shadowOffsetY: 0,
    lineCap: "butt",
    lineJoin: "miter",
    lineDash: [],
    imageSmoothingEnabled: true,
    imageSmoothingQuality: "low",
    letterSpacing: "0px",
    globalCompositeOperation: "source-over",
    filter: "none",
  };
  private stack: State[] = [];
  private points: Array<[number, number]> = [];
  private measure: Measurer;
  saveDepth = 0;

  constructor(measure: Measurer = defaultMeasure) {
    this.measure = measure;
  }

  get context(): DrawContext {
    return this as unknown as DrawContext;
  }

  // State.
  save(): void {
    this.stack.push({ ...this.state, m: [...this.state.m] as Matrix, lineDash: [...this.state.lineDash] });
    this.saveDepth++;
  }
  restore(): void {
    const top = this.stack.pop();
    if (top) {
      this.state = top;
      this.saveDepth--;
    }
  }
  get fillStyle(): unknown { return this.state.fillStyle; }
  set fillStyle(v: unknown) { this.state.fillStyle = v; }
  get strokeStyle(): unknown { return this.state.strokeStyle; }
  set strokeStyle(v: unknown) { this.state.strokeStyle = v; }
  get globalAlpha(): number { return this.state.globalAlpha; }
  set globalAlpha(v: number) { if (v >= 0 && v <= 1) this.state.globalAlpha = v; }
  get lineWidth(): number { return this.state.lineWidth; }
  set lineWidth(v: number) { this.state.lineWidth = v; }
  get font(): string { return this.state.font; }
  set font(v: string) { this.state.font = v; }
  get textAlign(): string { return this.state.textAlign; }
  set textAlign(v: string) { this.state.textAlign = v; }
  get textBaseline(): string { return this.state.textBaseline; }
  set textBaseline(v: string) { this.state.textBaseline = v; }
  get shadowBlur(): number { return this.state.shadowBlur; }
  set shadowBlur(v: number) { this.state.shadowBlur = v; }
  get shadowColor(): string { return this.state.shadowColor; }
  set shadowColor(v: string) { this.state.shadowColor = v; }
  get shadowOffsetX(): number { return this.state.shadowOffsetX; }
  set shadowOffsetX(v: number) { this.state.shadowOffsetX = v; }
  get shadowOffsetY(): number { return this.state.shadowOffsetY; }
  set shadowOffsetY(v: number) { this.state.shadowOffsetY = v; }
  get lineCap(): string { return this.state.lineCap; }
  set lineCap(v: string) { this.state.lineCap = v; }
  get lineJoin(): string { return this.state.lineJoin; }
  set lineJoin(v: string) { this.state.lineJoin = v; }
  get imageSmoothingEnabled(): boolean { return this.state.imageSmoothingEnabled; }
  set imageSmoothingEnabled(v: boolean) { this.state.imageSmoothingEnabled = v; }
  get imageSmoothingQuality(): string { return this.state.imageSmoothingQuality; }
  set imageSmoothingQuality(v: string) { this.state.imageSmoothingQuality = v; }
  get letterSpacing(): string { return this.state.letterSpacing; }
  set letterSpacing(v: string) { this.state.letterSpacing = v; }
  get globalCompositeOperation(): string { return this.state.globalCompositeOperation; }
  set globalCompositeOperation(v: string) { this.state.globalCompositeOperation = v; }
  get filter(): string { return this.state.filter; }
  set filter(v: string) { this.state.filter = v; }
  setLineDash(dash: number[]): void { this.state.lineDash = [...dash]; }
  getLineDash(): number[] { return [...this.state.lineDash]; }

  // Transform.
  private apply(x: number, y: number): [number, number] {
    const [a, b, c, d, e, f] = this.state.m;
    return [a * x + c * y + e, b * x + d * y + f];
  }
  transform(a: number, b: number, c: number, d: number, e: number, f: number): void {
    const [a0, b0, c0, d0, e0, f0] = this.state.m;
    this.state.m = [a0 * a + c0 * b, b0 * a + d0 * b, a0 * c + c0 * d, b0 * c + d0 * d, a0 * e + c0 * f + e0, b0 * e + d0 * f + f0];
  }
  translate(x: number, y: number): void { this.transform(1, 0, 0, 1, x, y); }
  scale(x: number, y: number): void { this.transform(x, 0, 0, y, 0, 0); }
  rotate(angle: number): void {
    const cos = Math.cos(angle), sin = Math.sin(angle);
    this.transform(cos, sin, -sin, cos, 0, 0);
  }
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void { this.state.m = [a, b, c, d, e, f]; }
  resetTransform(): void { this.state.m = [1, 0, 0, 1, 0, 0]; }
  getTransform(): { a: number; b: number; c: number; d: number; e: number; f: number } {
    const [a, b, c, d, e, f] = this.state.m;
    return { a, b, c, d, e, f };
  }

  // Paths: only their extent is kept.
  private add(x: number, y: number): void { this.points.push(this.apply(x, y)); }
  beginPath(): void { this.points = []; }
  closePath(): void {}
  moveTo(x: number, y: number): void { this.add(x, y); }
  lineTo(x: number, y: number): void { this.add(x, y); }
  arcTo(x1: number, y1: number, x2: number, y2: number, r: number): void {
    if (r < 0) throw new RangeError("The radius provided is negative.");
    this.add(x1, y1);
    this.add(x2, y2);
  }
  quadraticCurveTo(cx: number, cy: number, x: number, y: number): void { this.add(cx, cy); this.add(x, y); }
  bezierCurveTo(c1x: number, c1y: number, c2x: number, c2y: number, x: number, y: number): void {
    this.add(c1x, c1y); this.add(c2x, c2y); this.add(x, y);
  }
  rect(x: number, y: number, w: number, h: number): void { this.add(x, y); this.add(x + w, y + h); this.add(x + w, y); this.add(x, y + h); }
  arc(x: number, y: number, r: number, start = 0, end = Math.PI * 2, ccw = false): void {
    this.ellipse(x, y, r, r, 0, start, end, ccw);
  }
  ellipse(x: number, y: number, rx: number, ry: number, rot: number, start = 0, end = Math.PI * 2, ccw = false): void {
    if (rx < 0 || ry < 0) throw new RangeError("The radius provided is negative.");
    let span = ccw ? start - end : end - start;
    if (span < 0 || span > Math.PI * 2) span = Math.PI * 2;
    const steps = 24;
    for (let i = 0; i <= steps; i++) {
      const t = start + ((ccw ? -1 : 1) * span * i) / steps;
      const ex = rx * Math.cos(t), ey = ry * Math.sin(t);
      this.add(x + ex * Math.cos(rot) - ey * Math.sin(rot), y + ex * Math.sin(rot) + ey * Math.cos(rot));
    }
  }
  private box(): Box {
    if (this.points.length === 0) return { x0: 0, y0: 0, x1: 0, y1: 0 };
    const xs = this.points.map((p) => p[0]);
    const ys = this.points.map((p) => p[1]);
    return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
  }
  private record(op: DrawnOp["op"], style: unknown, box: Box, extra: Partial<DrawnOp> = {}): void {
    this.ops.push({
      op, style, box, alpha: this.state.globalAlpha,
      shadowBlur: this.state.shadowBlur, shadowColor: this.state.shadowColor, ...extra,
    });
  }
  fill(): void { this.record("fill", this.state.fillStyle, this.box()); }
  stroke(): void { this.record("stroke", this.state.strokeStyle, this.box(), { lineWidth: this.state.lineWidth }); }
  clip(): void { this.record("clip", null, this.box()); }
  fillRect(x: number, y: number, w: number, h: number): void {
    const saved = this.points;
    this.points = [];
    this.rect(x, y, w, h);
    this.record("fillRect", this.state.fillStyle, this.box());
    this.points = saved;
  }
  strokeRect(): void {}
  clearRect(): void {}

  // Text.
  measureText(text: string): TextMetrics {
    return { width: this.measure(text, this.state.font) } as TextMetrics;
  }
  fillText(text: string, x: number, y: number): void {
    const [px, py] = this.apply(x, y);
    this.record("fillText", this.state.fillStyle, { x0: px, y0: py, x1: px, y1: py }, {
      text, font: this.state.font, align: this.state.textAlign,
    });
  }

  // Pictures and styles.
  drawImage(...args: unknown[]): void {
    const n = args.length;
    const [x, y, w, h] = (n === 9 ? args.slice(5) : n === 5 ? args.slice(1) : [args[1], args[2], 0, 0]) as number[];
    const saved = this.points;
    this.points = [];
    this.rect(x!, y!, w!, h!);
    this.record("drawImage", null, this.box(), { args });
    this.points = saved;
  }
  createLinearGradient(x0: number, y0: number, x1: number, y1: number): FakeGradient {
    return fakeGradient("linear", [x0, y0, x1, y1]);
  }
  createRadialGradient(x0: number, y0: number, r0: number, x1: number, y1: number, r1: number): FakeGradient {
    return fakeGradient("radial", [x0, y0, r0, x1, y1, r1]);
  }
  createPattern(): null { return null; }
  getImageData(): never { throw new Error("The recording context holds no pixels."); }
  putImageData(): void {}

  /** The texts drawn, in order. */
  texts(): string[] {
    return this.ops.filter((o) => o.op === "fillText").map((o) => o.text!);
  }
}

function fakeGradient(kind: "linear" | "radial", coords: number[]): FakeGradient {
  const stops: Array<[number, string]> = [];
  return { kind, coords, stops, addColorStop: (offset, colour) => { stops.push([offset, colour]); } };
}
