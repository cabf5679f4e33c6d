// A fake drawing context for tests under Node. It records each call as a short line of text and
// measures text deterministically, so that tests can say what was drawn, in which order, with
// which font and colour, without a browser. It also keeps every fill, stroke, clip, text and
// picture with its style and the bounding box of its path in device space (the current
// transform applied), so that tests can ask what was drawn where without pixels.

import type { DrawContext, LoadedImage, Matrix2D, ScratchCanvas } from "../../ui/render/context";

interface Matrix {
  a: number;
  b: number;
  c: number;
  d: number;
  e: number;
  f: number;
}

interface State {
  fillStyle: string | CanvasGradient | CanvasPattern;
  strokeStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
  lineCap: CanvasLineCap;
  lineJoin: CanvasLineJoin;
  globalAlpha: number;
  globalCompositeOperation: GlobalCompositeOperation;
  filter: string;
  shadowColor: string;
  shadowBlur: number;
  shadowOffsetX: number;
  shadowOffsetY: number;
  font: string;
  textAlign: CanvasTextAlign;
  textBaseline: CanvasTextBaseline;
  letterSpacing: string;
  imageSmoothingEnabled: boolean;
  imageSmoothingQuality: ImageSmoothingQuality;
  matrix: Matrix;
}

function initialState(): State {
  return {
    fillStyle: "#000000",
    strokeStyle: "#000000",
    lineWidth: 1,
    lineCap: "butt",
    lineJoin: "miter",
    globalAlpha: 1,
    globalCompositeOperation: "source-over",
    filter: "none",
    shadowColor: "rgba(0, 0, 0, 0)",
    shadowBlur: 0,
    shadowOffsetX: 0,
    shadowOffsetY: 0,
    font: "10px sans-serif",
    textAlign: "start",
    textBaseline: "alphabetic",
    letterSpacing: "0px",
    imageSmoothingEnabled: true,
    imageSmoothingQuality: "low",
    matrix: { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 },
  };
}

/** A gradient or pattern as the fake hands it out: its description, coordinates and colour stops. */
export class FakePaint {
  readonly stops: Array<[number, string]> = [];
  constructor(
    readonly description: string,
    readonly coords: readonly number[] = [],
  ) {}
  addColorStop(offset: number, color: string): void {
    this.stops.push([offset, color]);
  }
  // A pattern's own transform is never set by the renderer.
  setTransform(): void {}
  toString(): string {
    return this.stops.length ? `${this.description} ${this.stops.map(([o, c]) => `${round(o)}:${c}`).join(" ")}` : this.description;
  }
}

function round(value: number): number {
  return Math.round(value * 1000) / 1000;
}

function fmt(values: readonly unknown[]): string {
  return values
    .map((value) => (typeof value === "number" ? String(round(value)) : typeof value === "string" ? JSON.stringify(value) : "·"))
    .join(",");
}

/** The font size in px of a CSS font shorthand, 10 when none is found. */
export function fontPx(font: string): number {
  const match = /(\d+(?:\.\d+)?)px/.exec(font);
  return match ? Number(match[1]) : 10;
}

/** A box in device space. */
export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** One painting call with the state it painted in and the device-space box of what it covered. */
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

/** Text width in px for a text in a CSS font shorthand. */
export type Measurer = (text: string, font: string) => number;

/**
 * A recording `DrawContext`. Text measures half its font size per code point, plus the letter
 * spacing per code point when `measure` is true (as Chromium's measureText does); a function
 * given as `measure` measures instead.
 */
export class RecordingContext implements DrawContext {
  readonly ops: string[] = [];
  readonly drawn: DrawnOp[] = [];
  private state: State = initialState();
  private stack: State[] = [];
  // The current path's points in device space: only its extent is kept.
  private points: Array<[number, number]> = [];

  constructor(
    readonly width = 100,
    readonly height = 100,
    private readonly measure: boolean | Measurer = false,
  ) {}

  /** The ops whose line starts with one of the prefixes. */
  only(...prefixes: string[]): string[] {
    return this.ops.filter((op) => prefixes.some((prefix) => op.startsWith(prefix)));
  }

  /** The texts drawn, in order. */
  texts(): string[] {
    return this.drawn.filter((o) => o.op === "fillText").map((o) => o.text!);
  }

  /** Saves not yet matched by a restore. */
  get saveDepth(): number {
    return this.stack.length;
  }

  private log(name: string, args: readonly unknown[], extra = ""): void {
    this.ops.push(`${name}(${fmt(args)})${extra}`);
  }

  private set<K extends keyof State>(key: K, value: State[K]): void {
    this.state[key] = value;
    if (key !== "matrix") this.ops.push(`${key}=${String(value)}`);
  }

  get fillStyle() {
    return this.state.fillStyle;
  }
  set fillStyle(value) {
    this.set("fillStyle", value);
  }
  get strokeStyle() {
    return this.state.strokeStyle;
  }
  set strokeStyle(value) {
    this.set("strokeStyle", value);
  }
  get lineWidth() {
    return this.state.lineWidth;
  }
  set lineWidth(value) {
    this.set("lineWidth", value);
  }
  get lineCap() {
    return this.state.lineCap;
  }
  set lineCap(value) {
    this.set("lineCap", value);
  }
  get lineJoin() {
    return this.state.lineJoin;
  }
  set lineJoin(value) {
    this.set("lineJoin", value);
  }
  get globalAlpha() {
    return this.state.globalAlpha;
  }
  set globalAlpha(value) {
    if (value >= 0 && value <= 1) this.set("globalAlpha", value);
  }
  get globalCompositeOperation() {
    return this.state.globalCompositeOperation;
  }
  set globalCompositeOperation(value) {
    this.set("globalCompositeOperation", value);
  }
  get filter() {
    return this.state.filter;
  }
  set filter(value) {
    this.set("filter", value);
  }
  get shadowColor() {
    return this.state.shadowColor;
  }
  set shadowColor(value) {
    this.set("shadowColor", value);
  }
  get shadowBlur() {
    return this.state.shadowBlur;
  }
  set shadowBlur(value) {
    this.set("shadowBlur", value);
  }
  get shadowOffsetX() {
    return this.state.shadowOffsetX;
  }
  set shadowOffsetX(value) {
    this.set("shadowOffsetX", value);
  }
  get shadowOffsetY() {
    return this.state.shadowOffsetY;
  }
  set shadowOffsetY(value) {
    this.set("shadowOffsetY", value);
  }
  get font() {
    return this.state.font;
  }
  set font(value) {
    this.set("font", value);
  }
  get textAlign() {
    return this.state.textAlign;
  }
  set textAlign(value) {
    this.set("textAlign", value);
  }
  get textBaseline() {
    return this.state.textBaseline;
  }
  set textBaseline(value) {
    this.set("textBaseline", value);
  }
  get letterSpacing() {
    return this.state.letterSpacing;
  }
  set letterSpacing(value) {
    this.set("letterSpacing", value);
  }
  get imageSmoothingEnabled() {
    return this.state.imageSmoothingEnabled;
  }
  set imageSmoothingEnabled(value) {
    this.set("imageSmoothingEnabled", value);
  }
  get imageSmoothingQuality() {
    return this.state.imageSmoothingQuality;
  }
  set imageSmoothingQuality(value) {
    this.set("imageSmoothingQuality", value);
  }

  save(): void {
    this.stack.push({ ...this.state, matrix: { ...this.state.matrix } });
    this.ops.push("save()");
  }
  restore(): void {
    const top = this.stack.pop();
    if (top) this.state = top;
    this.ops.push("restore()");
  }

  private multiply(m: Matrix): void {
    const s = this.state.matrix;
    this.state.matrix = {
      a: s.a * m.a + s.c * m.b,
      b: s.b * m.a + s.d * m.b,
      c: s.a * m.c + s.c * m.d,
      d: s.b * m.c + s.d * m.d,
      e: s.a * m.e + s.c * m.f + s.e,
      f: s.b * m.e + s.d * m.f + s.f,
    };
  }
  translate(x: number, y: number): void {
    this.multiply({ a: 1, b: 0, c: 0, d: 1, e: x, f: y });
    this.log("translate", [x, y]);
  }
  rotate(angle: number): void {
    const cos = Math.cos(angle),
      sin = Math.sin(angle);
    this.multiply({ a: cos, b: sin, c: -sin, d: cos, e: 0, f: 0 });
    this.log("rotate", [angle]);
  }
  scale(x: number, y: number): void {
    this.multiply({ a: x, b: 0, c: 0, d: y, e: 0, f: 0 });
    this.log("scale", [x, y]);
  }
  transform(a: number, b: number, c: number, d: number, e: number, f: number): void {
    this.multiply({ a, b, c, d, e, f });
    this.log("transform", [a, b, c, d, e, f]);
  }
  setTransform(...args: unknown[]): void {
    const [a, b, c, d, e, f] = args.length >= 6 ? (args as number[]) : [1, 0, 0, 1, 0, 0];
    this.state.matrix = { a: a!, b: b!, c: c!, d: d!, e: e!, f: f! };
    this.log("setTransform", [a, b, c, d, e, f]);
  }
  resetTransform(): void {
    this.state.matrix = { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 };
    this.log("resetTransform", []);
  }
  getTransform(): Matrix2D {
    return { ...this.state.matrix };
  }

  private addPoint(x: number, y: number): void {
    const m = this.state.matrix;
    this.points.push([m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f]);
  }
  private addRect(x: number, y: number, w: number, h: number): void {
    this.addPoint(x, y);
    this.addPoint(x + w, y + h);
    this.addPoint(x + w, y);
    this.addPoint(x, y + h);
  }
  // An arc is kept as 25 points along it, enough for its extent.
  private addEllipse(x: number, y: number, rx: number, ry: number, rot: number, start = 0, end = Math.PI * 2, ccw = false): void {
    // A negative radius is an error in every engine.
    if (rx < 0 || ry < 0) throw new RangeError("The radius provided is negative.");
    let span = ccw ? start - end : end - start;
    if (span < 0 || span > Math.PI * 2) span = Math.PI * 2;
    const steps = 24;
    for (let i = 0; i <= steps; i++) {
      const t = start + ((ccw ? -1 : 1) * span * i) / steps;
      const ex = rx * Math.cos(t),
        ey = ry * Math.sin(t);
      this.addPoint(x + ex * Math.cos(rot) - ey * Math.sin(rot), y + ex * Math.sin(rot) + ey * Math.cos(rot));
    }
  }
  private box(): Box {
    if (this.points.length === 0) return { x0: 0, y0: 0, x1: 0, y1: 0 };
    const xs = this.points.map((p) => p[0]);
    const ys = this.points.map((p) => p[1]);
    return { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
  }
  // The box of a rectangle alone, leaving the current path as it is.
  private rectBox(x: number, y: number, w: number, h: number): Box {
    const path = this.points;
    this.points = [];
    this.addRect(x, y, w, h);
    const box = this.box();
    this.points = path;
    return box;
  }
  private record(op: DrawnOp["op"], style: unknown, box: Box, extra: Partial<DrawnOp> = {}): void {
    const { globalAlpha: alpha, shadowBlur, shadowColor } = this.state;
    this.drawn.push({ op, style, box, alpha, shadowBlur, shadowColor, ...extra });
  }

  beginPath(): void {
    this.points = [];
    this.log("beginPath", []);
  }
  closePath(): void {
    this.log("closePath", []);
  }
  moveTo(x: number, y: number): void {
    this.addPoint(x, y);
    this.log("moveTo", [x, y]);
  }
  lineTo(x: number, y: number): void {
    this.addPoint(x, y);
    this.log("lineTo", [x, y]);
  }
  arc(...args: unknown[]): void {
    const [x, y, r, start, end, ccw] = args as [number, number, number, number?, number?, boolean?];
    this.addEllipse(x, y, r, r, 0, start, end, ccw);
    this.log("arc", args);
  }
  arcTo(...args: unknown[]): void {
    const [x1, y1, x2, y2, r] = args as number[];
    if (r! < 0) throw new RangeError("The radius provided is negative.");
    this.addPoint(x1!, y1!);
    this.addPoint(x2!, y2!);
    this.log("arcTo", args);
  }
  ellipse(...args: unknown[]): void {
    const [x, y, rx, ry, rot, start, end, ccw] = args as [number, number, number, number, number, number?, number?, boolean?];
    this.addEllipse(x, y, rx, ry, rot, start, end, ccw);
    this.log("ellipse", args);
  }
  quadraticCurveTo(...args: unknown[]): void {
    const [cx, cy, x, y] = args as number[];
    this.addPoint(cx!, cy!);
    this.addPoint(x!, y!);
    this.log("quadraticCurveTo", args);
  }
  bezierCurveTo(...args: unknown[]): void {
    const [c1x, c1y, c2x, c2y, x, y] = args as number[];
    this.addPoint(c1x!, c1y!);
    this.addPoint(c2x!, c2y!);
    this.addPoint(x!, y!);
    this.log("bezierCurveTo", args);
  }
  rect(...args: unknown[]): void {
    const [x, y, w, h] = args as number[];
    this.addRect(x!, y!, w!, h!);
    this.log("rect", args);
  }
  fill(): void {
    this.record("fill", this.state.fillStyle, this.box());
    this.log("fill", [], ` ${String(this.state.fillStyle)}`);
  }
  stroke(): void {
    this.record("stroke", this.state.strokeStyle, this.box(), { lineWidth: this.state.lineWidth });
    this.log("stroke", [], ` ${String(this.state.strokeStyle)}`);
  }
  clip(): void {
    this.record("clip", null, this.box());
    this.log("clip", []);
  }
  fillRect(...args: unknown[]): void {
    const [x, y, w, h] = args as number[];
    this.record("fillRect", this.state.fillStyle, this.rectBox(x!, y!, w!, h!));
    this.log("fillRect", args, ` ${String(this.state.fillStyle)}`);
  }
  strokeRect(...args: unknown[]): void {
    this.log("strokeRect", args);
  }
  clearRect(...args: unknown[]): void {
    this.log("clearRect", args);
  }
  setLineDash(segments: number[]): void {
    this.log("setLineDash", segments);
  }
  fillText(text: string, x: number, y: number): void {
    const m = this.state.matrix;
    const [px, py] = [m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f];
    const { font, textAlign: align } = this.state;
    this.record("fillText", this.state.fillStyle, { x0: px, y0: py, x1: px, y1: py }, { text, font, align });
    this.log("fillText", [text, x, y], ` ${this.state.font} ${String(this.state.fillStyle)}`);
  }
  measureText(text: string): TextMetrics {
    if (typeof this.measure === "function") return { width: this.measure(text, this.state.font) } as TextMetrics;
    const count = [...text].length;
    const spacing = this.measure ? parseFloat(this.state.letterSpacing) || 0 : 0;
    return { width: count * (fontPx(this.state.font) / 2 + spacing) } as TextMetrics;
  }
  // Drawn with 3, 5 or 9 arguments; the box is the destination, empty for the 3-argument form.
  drawImage(...args: unknown[]): void {
    const n = args.length;
    const [x, y, w, h] = (n === 9 ? args.slice(5) : n === 5 ? args.slice(1) : [args[1], args[2], 0, 0]) as number[];
    this.record("drawImage", null, this.rectBox(x!, y!, w!, h!), { args });
    this.log("drawImage", args, this.state.filter !== "none" ? ` filter=${this.state.filter}` : "");
  }
  createLinearGradient(...args: number[]): CanvasGradient {
    return new FakePaint(`linear(${fmt(args)})`, args);
  }
  createRadialGradient(...args: number[]): CanvasGradient {
    return new FakePaint(`radial(${fmt(args)})`, args);
  }
  createPattern(_image: unknown, repetition: string | null): CanvasPattern {
    return new FakePaint(`pattern(${repetition ?? ""})`);
  }
  getImageData(_x: number, _y: number, w: number, h: number): ImageData {
    return { width: w, height: h, data: new Uint8ClampedArray(w * h * 4), colorSpace: "srgb" } as ImageData;
  }
  putImageData(...args: unknown[]): void {
    this.log("putImageData", args.slice(1));
  }
}

/** A canvas factory for tests: fake canvases with recording contexts. */
export function fakeCanvas(width: number, height: number): ScratchCanvas {
  const context = new RecordingContext(width, height);
  return { width, height, getContext: () => context };
}

/** A decoded picture for tests: a natural size and nothing to draw on. */
export function fakePicture(width: number, height: number): LoadedImage {
  return { width, height, naturalWidth: width, naturalHeight: height, getContext: () => null };
}
