// A fake drawing context for tests under Node. It records each call as a short line of text and
// measures text deterministically, so that tests can say what was drawn, in which order, with
// which font and colour, without a browser.

import type { DrawContext, ScratchCanvas } from "./context";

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

/** A gradient or pattern as the fake hands it out: its description and colour stops. */
export class FakePaint {
  readonly stops: Array<[number, string]> = [];
  constructor(readonly description: string) {}
  addColorStop(offset: number, color: string): void {
    this.stops.push([offset, color]);
  }
  toString(): string {
    return this.stops.length ? `${this.description} ${this.stops.map(([o, c]) => `${round(o)}:${c}`).join(" ")}` : this.description;
  }
}

function round(value: number): number {
  return Math.round(value * 1000) / 1000;
}

function fmt(values: readonly unknown[]): string {
  return values.map((value) => (typeof value === "number" ? String(round(value)) : typeof value === "string" ? JSON.stringify(value) : "·")).join(",");
}

/** The font size in px of a CSS font shorthand, 10 when none is found. */
export function fontPx(font: string): number {
  const match = /(\d+(?:\.\d+)?)px/.exec(font);
  return match ? Number(match[1]) : 10;
}

/**
 * A recording `DrawContext`. Text measures half its font size per code point, plus the letter
 * spacing per code point when `measuresSpacing` is set (as Chromium's measureText does).
 */
export class RecordingContext implements DrawContext {
  readonly ops: string[] = [];
  private state: State = initialState();
  private stack: State[] = [];

  constructor(
    readonly width = 100,
    readonly height = 100,
    private readonly measuresSpacing = false,
  ) {}

  /** The ops whose line starts with one of the prefixes. */
  only(...prefixes: string[]): string[] {
    return this.ops.filter((op) => prefixes.some((prefix) => op.startsWith(prefix)));
  }

  private log(name: string, args: readonly unknown[], extra = ""): void {
    this.ops.push(`${name}(${fmt(args)})${extra}`);
  }

  private set<K extends keyof State>(key: K, value: State[K]): void {
    this.state[key] = value;
    if (key !== "matrix") this.ops.push(`${key}=${String(value)}`);
  }

  get fillStyle() { return this.state.fillStyle; }
  set fillStyle(value) { this.set("fillStyle", value); }
  get strokeStyle() { return this.state.strokeStyle; }
  set strokeStyle(value) { this.set("strokeStyle", value); }
  get lineWidth() { return this.state.lineWidth; }
  set lineWidth(value) { this.set("lineWidth", value); }
  get lineCap() { return this.state.lineCap; }
  set lineCap(value) { this.set("lineCap", value); }
  get lineJoin() { return this.state.lineJoin; }
  set lineJoin(value) { this.set("lineJoin", value); }
  get globalAlpha() { return this.state.globalAlpha; }
  set globalAlpha(value) { if (value >= 0 && value <= 1) this.set("globalAlpha", value); }
  get globalCompositeOperation() { return this.state.globalCompositeOperation; }
  set globalCompositeOperation(value) { this.set("globalCompositeOperation", value); }
  get filter() { return this.state.filter; }
  set filter(value) { this.set("filter", value); }
  get shadowColor() { return this.state.shadowColor; }
  set shadowColor(value) { this.set("shadowColor", value); }
  get shadowBlur() { return this.state.shadowBlur; }
  set shadowBlur(value) { this.set("shadowBlur", value); }
  get shadowOffsetX() { return this.state.shadowOffsetX; }
  set shadowOffsetX(value) { this.set("shadowOffsetX", value); }
  get shadowOffsetY() { return this.state.shadowOffsetY; }
  set shadowOffsetY(value) { this.set("shadowOffsetY", value); }
  get font() { return this.state.font; }
  set font(value) { this.set("font", value); }
  get textAlign() { return this.state.textAlign; }
  set textAlign(value) { this.set("textAlign", value); }
  get textBaseline() { return this.state.textBaseline; }
  set textBaseline(value) { this.set("textBaseline", value); }
  get letterSpacing() { return this.state.letterSpacing; }
  set letterSpacing(value) { this.set("letterSpacing", value); }
  get imageSmoothingEnabled() { return this.state.imageSmoothingEnabled; }
  set imageSmoothingEnabled(value) { this.set("imageSmoothingEnabled", value); }
  get imageSmoothingQuality() { return this.state.imageSmoothingQuality; }
  set imageSmoothingQuality(value) { this.set("imageSmoothingQuality", value); }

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
    const cos = Math.cos(angle), sin = Math.sin(angle);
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
  getTransform(): DOMMatrix {
    return { ...this.state.matrix, is2D: true } as unknown as DOMMatrix;
  }

  beginPath(): void { this.log("beginPath", []); }
  closePath(): void { this.log("closePath", []); }
  moveTo(x: number, y: number): void { this.log("moveTo", [x, y]); }
  lineTo(x: number, y: number): void { this.log("lineTo", [x, y]); }
  arc(...args: unknown[]): void { this.log("arc", args); }
  arcTo(...args: unknown[]): void { this.log("arcTo", args); }
  ellipse(...args: unknown[]): void { this.log("ellipse", args); }
  quadraticCurveTo(...args: unknown[]): void { this.log("quadraticCurveTo", args); }
  bezierCurveTo(...args: unknown[]): void { this.log("bezierCurveTo", args); }
  rect(...args: unknown[]): void { this.log("rect", args); }
  fill(): void { this.log("fill", [], ` ${String(this.state.fillStyle)}`); }
  stroke(): void { this.log("stroke", [], ` ${String(this.state.strokeStyle)}`); }
  clip(): void { this.log("clip", []); }
  fillRect(...args: unknown[]): void { this.log("fillRect", args, ` ${String(this.state.fillStyle)}`); }
  strokeRect(...args: unknown[]): void { this.log("strokeRect", args); }
  clearRect(...args: unknown[]): void { this.log("clearRect", args); }
  setLineDash(segments: number[]): void { this.log("setLineDash", segments); }
  fillText(text: string, x: number, y: number): void {
    this.log("fillText", [text, x, y], ` ${this.state.font} ${String(this.state.fillStyle)}`);
  }
  measureText(text: string): TextMetrics {
    const count = [...text].length;
    const spacing = this.measuresSpacing ? parseFloat(this.state.letterSpacing) || 0 : 0;
    return { width: count * (fontPx(this.state.font) / 2 + spacing) } as TextMetrics;
  }
  drawImage(...args: unknown[]): void {
    this.log("drawImage", args, this.state.filter !== "none" ? ` filter=${this.state.filter}` : "");
  }
  createLinearGradient(...args: number[]): CanvasGradient {
    return new FakePaint(`linear(${fmt(args)})`) as unknown as CanvasGradient;
  }
  createRadialGradient(...args: number[]): CanvasGradient {
    return new FakePaint(`radial(${fmt(args)})`) as unknown as CanvasGradient;
  }
  createPattern(_image: unknown, repetition: string | null): CanvasPattern {
    return new FakePaint(`pattern(${repetition ?? ""})`) as unknown as CanvasPattern;
  }
  getImageData(_x: number, _y: number, w: number, h: number): ImageData {
    return { width: w, height: h, data: new Uint8ClampedArray(w * h * 4), colorSpace: "srgb" } as ImageData;
  }
  putImageData(...args: unknown[]): void { this.log("putImageData", args.slice(1)); }
}

/** A canvas factory for tests: fake canvases with recording contexts. */
export function fakeCanvas(width: number, height: number): ScratchCanvas {
  const context = new RecordingContext(width, height);
  return { width, height, getContext: () => context };
}
