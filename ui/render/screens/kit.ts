// The drawing vocabulary of the sample screens: colours of light and dark pages, texts, lines,
// accent blocks, cards and the status, tab and home bars that every phone screen shares. All
// lengths are logical units of the screen (390 wide for phones, 960 for wide screens).

import { hexAlpha, mixHex, normalizeHex, roundRectPath } from "../color";
import type { DrawContext } from "../context";
import type { RenderEnv } from "../env";

export const screenFontFamily = '"Inter Variable", -apple-system, system-ui, sans-serif';

export interface ScreenRef {
  kind: string;
  accent: string;
  dark: boolean;
}

/**
 * Reads "ph:" kind ":" colour ":" mode. Parts that are missing take their defaults; a part that
 * is present but empty stays empty (an empty kind draws the player screen).
 */
export function parseScreenRef(ref: string): ScreenRef {
  const parts = ref.split(":");
  const kind = parts[1] ?? "feed";
  const accent = parts[2] ?? "#6d4aff";
  const mode = parts[3] ?? "l";
  return { kind, accent, dark: mode === "d" };
}

interface ScreenColours {
  page: string;
  card: string;
  text: string;
  line: string;
  divider: string;
  secondary: string;
  strong: string;
}

const light: ScreenColours = {
  page: "#f5f6fa",
  card: "#ffffff",
  text: "#15151c",
  line: "#dcdde6",
  divider: "#e9eaf1",
  secondary: "#7a7a8a",
  strong: "#c8c9d4",
};
const dark: ScreenColours = {
  page: "#0d0d12",
  card: "#1a1a22",
  text: "#f4f4f7",
  line: "#3a3a46",
  divider: "#2a2a34",
  secondary: "#9a9aa8",
  strong: "#55556a",
};

export const positiveGreen = "#25b86b";
export const white = "#ffffff";

type Align = "left" | "center" | "right";

/** One screen being drawn: its size, colours and drawing helpers. */
export class ScreenPainter {
  readonly c: ScreenColours;
  readonly a: string;

  constructor(
    readonly ctx: DrawContext,
    /** Whose language the screen's texts and numbers are written in. */
    private readonly env: RenderEnv,
    readonly W: number,
    readonly H: number,
    readonly ref: ScreenRef,
  ) {
    this.c = ref.dark ? dark : light;
    // The accent is drawn as the hex colour that the mixes below read it as: a reference whose
    // colour is empty or not hex (a hand-edited one) would otherwise hand the drawing surface
    // a gradient stop that it refuses with an exception, and no slide with the device would draw.
    this.a = normalizeHex(ref.accent);
  }

  get dark(): boolean {
    return this.ref.dark;
  }

  /** The accent mixed t toward white (a+t). */
  up(t: number): string {
    return mixHex(this.a, t, 255);
  }

  /** The accent mixed t toward black (a−t). */
  down(t: number): string {
    return mixHex(this.a, t, 0);
  }

  /** The accent at alpha t. */
  alpha(t: number): string {
    return hexAlpha(this.a, t);
  }

  t(key: string): string {
    return this.env.translator.translate(key);
  }

  grouped(value: number): string {
    return new Intl.NumberFormat(this.env.locale).format(value);
  }

  font(size: number, weight: number): string {
    return `${weight} ${size}px ${screenFontFamily}`;
  }

  text(value: string, x: number, y: number, size: number, weight: number, colour = this.c.text, align: Align = "left", alpha = 1): void {
    const { ctx } = this;
    ctx.save();
    ctx.font = this.font(size, weight);
    ctx.fillStyle = colour;
    ctx.textAlign = align;
    ctx.textBaseline = "middle";
    if (alpha !== 1) ctx.globalAlpha = alpha;
    ctx.fillText(value, x, y);
    ctx.restore();
  }

  fillPath(colour: string | CanvasGradient, alpha = 1): void {
    const { ctx } = this;
    ctx.save();
    ctx.fillStyle = colour;
    if (alpha !== 1) ctx.globalAlpha = alpha;
    ctx.fill();
    ctx.restore();
  }

  round(x: number, y: number, w: number, h: number, r: number, colour: string | CanvasGradient, alpha = 1): void {
    roundRectPath(this.ctx, x, y, Math.max(0, w), Math.max(0, h), r);
    this.fillPath(colour, alpha);
  }

  rect(x: number, y: number, w: number, h: number, colour: string | CanvasGradient, alpha = 1): void {
    this.round(x, y, w, h, 0, colour, alpha);
  }

  circle(x: number, y: number, r: number, colour: string | CanvasGradient, alpha = 1): void {
    this.ctx.beginPath();
    this.ctx.arc(x, y, Math.max(0, r), 0, Math.PI * 2);
    this.fillPath(colour, alpha);
  }

  /** A pill standing for a line of text; `y` is its top. */
  line(x: number, y: number, w: number, colour = this.c.line, h = 8, alpha = 1): void {
    this.round(x, y, w, h, h / 2, colour, alpha);
  }

  diagonal(x: number, y: number, w: number, h: number, from: string, to: string): CanvasGradient {
    const g = this.ctx.createLinearGradient(x, y, x + w, y + h);
    g.addColorStop(0, from);
    g.addColorStop(1, to);
    return g;
  }

  /** A rounded rectangle in a diagonal accent gradient, a to a+0.45 unless stops are given. */
  accent(x: number, y: number, w: number, h: number, r: number, from = this.a, to = this.up(0.45)): void {
    this.round(x, y, w, h, r, this.diagonal(x, y, w, h, from, to));
  }

  /** A round accent block of diameter d centred on (cx, cy). */
  accentDot(cx: number, cy: number, d: number, from = this.a, to = this.up(0.45)): void {
    this.circle(cx, cy, d / 2, this.diagonal(cx - d / 2, cy - d / 2, d, d, from, to));
  }

  card(x: number, y: number, w: number, h: number, r: number): void {
    this.round(x, y, w, h, r, this.c.card);
  }

  page(colour = this.c.page): void {
    this.rect(0, 0, this.W, this.H, colour);
  }

  button(label: string, y: number): void {
    this.accent(20, y, this.W - 40, 54, 27, this.a, this.down(0.2));
    this.text(label, this.W / 2, y + 27, 16, 700, white, "center");
  }

  /** A pill button with a centred label. */
  pill(label: string, x: number, y: number, w: number, h: number, filled: boolean, size = 15, weight = 700): void {
    if (filled) this.accent(x, y, w, h, h / 2, this.a, this.down(0.2));
    else this.card(x, y, w, h, h / 2);
    this.text(label, x + w / 2, y + h / 2, size, weight, filled ? white : this.c.text, "center");
  }

  statusBar(): void {
    const { W } = this;
    this.text("9:41", 34, 26, 15, 700);
    this.round(W - 56, 20, 22, 11, 3, this.c.text, 0.9);
    for (let i = 0; i < 3; i++) this.round(W - 84 + 6 * i, 25 - 2 * i, 4, 6 + 2 * i, 1, this.c.text);
  }

  homeIndicator(): void {
    this.round(this.W / 2 - 67, this.H - 11, 134, 5, 2.5, this.c.text, 0.85);
  }

  tabBar(active: number): void {
    const { W, H } = this;
    const top = H - 84;
    this.rect(0, top, W, 84, this.c.card);
    this.rect(0, top, W, 1, this.c.divider);
    for (let i = 0; i < 4; i++) {
      const x = 49 + (i * (W - 98)) / 3;
      const on = i === active;
      this.circle(x, top + 28, 11, on ? this.a : this.c.line);
      this.line(x - 12, top + 50 - 2.5, 24, on ? this.alpha(0.5) : this.c.divider, 5);
    }
    this.homeIndicator();
  }

  /** A polyline through points given as fractions of the screen size. */
  polyline(points: ReadonlyArray<readonly [number, number]>, width: number, colour: string): void {
    const { ctx, W, H } = this;
    ctx.save();
    ctx.beginPath();
    points.forEach(([fx, fy], i) => (i === 0 ? ctx.moveTo(fx * W, fy * H) : ctx.lineTo(fx * W, fy * H)));
    ctx.strokeStyle = colour;
    ctx.lineWidth = width;
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    ctx.stroke();
    ctx.restore();
  }

  /**
   * Eight bars of the given fractions of m standing on `bottom`, 26 wide and 41 apart from `x`,
   * the fourth in the accent. A scale that is not positive has no bars to show: drawing them
   * would turn them upside down below the card.
   */
  bars(x: number, bottom: number, m: number): void {
    if (!(m > 0)) return;
    const values = [0.4, 0.7, 0.5, 0.9, 0.6, 0.8, 0.45, 0.95];
    values.forEach((v, i) => {
      const h = v * m;
      this.round(x + 41 * i, bottom - h, 26, h, 8, i === 3 ? this.a : this.alpha(this.dark ? 0.3 : 0.22));
    });
  }

  /** An area chart of values 0..1 across x0..x1 between `top` (value 1) and `bottom` (value 0). */
  areaChart(values: readonly number[], x0: number, x1: number, top: number, span: number, bottom: number): void {
    const { ctx } = this;
    const pts = values.map((v, i) => [x0 + ((x1 - x0) * i) / (values.length - 1), top + span * (1 - v)] as const);
    ctx.save();
    ctx.beginPath();
    pts.forEach(([x, y], i) => (i === 0 ? ctx.moveTo(x, y) : ctx.lineTo(x, y)));
    ctx.lineTo(x1, bottom);
    ctx.lineTo(x0, bottom);
    ctx.closePath();
    const g = ctx.createLinearGradient(0, top, 0, bottom);
    g.addColorStop(0, this.alpha(0.3));
    g.addColorStop(1, this.alpha(0));
    ctx.fillStyle = g;
    ctx.fill();
    ctx.beginPath();
    pts.forEach(([x, y], i) => (i === 0 ? ctx.moveTo(x, y) : ctx.lineTo(x, y)));
    ctx.strokeStyle = this.a;
    ctx.lineWidth = 4;
    ctx.lineJoin = "round";
    ctx.lineCap = "round";
    ctx.stroke();
    ctx.restore();
  }
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}
