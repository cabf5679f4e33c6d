// The decorations of a slide: vector shapes, badges (tag chips, speech bubbles, laurels, star
// ratings, reviews and big numbers), emoji stickers and free images. Each is drawn centred on
// the layer's origin in reference units. Badges size themselves from their texts, so one
// routine both measures and draws them.

import { roundRectPath } from "./color";
import type { DrawContext } from "./context";
import { emojiFontStack } from "./fonts";
import type { RenderEnv } from "./env";
import { getImage } from "./images";
import { layerText } from "./text";
import type { BadgeLayer, ImageLayer, ShapeLayer, StickerLayer } from "../document/scene/layers";
import type { Size } from "./types";
import { authorDash } from "./screens/texts";

/** Adds a new closed star path: 2 × points vertices alternating outer and inner radius. */
export function starPath(
  ctx: DrawContext,
  cx: number,
  cy: number,
  outer: number,
  inner: number,
  points: number,
  start = -Math.PI / 2,
): void {
  ctx.beginPath();
  for (let i = 0; i < 2 * points; i++) {
    const r = i % 2 === 0 ? outer : inner;
    const angle = start + (i * Math.PI) / points;
    const x = cx + r * Math.cos(angle);
    const y = cy + r * Math.sin(angle);
    if (i === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
  ctx.closePath();
}

/** Fills a centred row of five-pointed stars 1.2 × size apart; returns the row's width. */
export function drawRatingStars(ctx: DrawContext, cx: number, cy: number, size: number, colour: string, count = 5): number {
  const step = 1.2 * size;
  ctx.fillStyle = colour;
  for (let i = 0; i < count; i++) {
    starPath(ctx, cx + (i - (count - 1) / 2) * step, cy, 0.58 * size, 0.24 * size, 5);
    ctx.fill();
  }
  return step * count;
}

/** Greedy lines of the text's words in the context's current font; a too-long word stays alone. */
export function wrapWords(ctx: DrawContext, text: string, maxWidth: number): string[] {
  const lines: string[] = [];
  let line = "";
  for (const word of text.split(/\s+/)) {
    if (word === "") continue;
    const joined = line === "" ? word : `${line} ${word}`;
    if (line !== "" && ctx.measureText(joined).width > maxWidth) {
      lines.push(line);
      line = word;
    } else line = joined;
  }
  if (line !== "") lines.push(line);
  return lines;
}

function paintOf(ctx: DrawContext, fill: ShapeLayer["fill"], w: number, h: number): string | CanvasGradient {
  if (!Array.isArray(fill)) return fill;
  const g = ctx.createLinearGradient(-w / 2, -h / 2, w / 2, h / 2);
  const first = fill[0] ?? "#000";
  const second = fill[1] ?? first;
  // The drawing surface refuses a stop colour it cannot read with an exception, which would
  // stop the whole slide from drawing; such a stop takes the other colour instead (and a
  // gradient without any stop paints nothing).
  const added = (offset: number, colour: string): boolean => {
    try {
      g.addColorStop(offset, colour);
      return true;
    } catch {
      return false;
    }
  };
  if (!added(0, first)) added(0, second);
  if (!added(1, second)) added(1, first);
  return g;
}

const blobFactors = [0.92, 1, 0.85, 0.98, 0.9, 1, 0.86, 0.96];

export function drawShape(ctx: DrawContext, layer: ShapeLayer): void {
  const w = layer.w;
  const h = layer.h || layer.w;
  if (!(w > 0) || !(h > 0)) return;
  const paint = paintOf(ctx, layer.fill, w, h);
  const t = (layer.thick ?? 0.14) * Math.min(w, h);
  ctx.fillStyle = paint;
  ctx.strokeStyle = paint;
  switch (layer.shape) {
    case "circle":
      ctx.beginPath();
      ctx.ellipse(0, 0, w / 2, h / 2, 0, 0, Math.PI * 2);
      ctx.fill();
      break;
    case "rect":
      roundRectPath(ctx, -w / 2, -h / 2, w, h, 0.22 * Math.min(w, h));
      ctx.fill();
      break;
    case "ring":
    case "arc": {
      const rx = Math.max(0, w / 2 - t / 2);
      const ry = Math.max(0, h / 2 - t / 2);
      ctx.beginPath();
      if (layer.shape === "ring") ctx.ellipse(0, 0, rx, ry, 0, 0, Math.PI * 2);
      else {
        ctx.ellipse(0, 0, rx, ry, 0, 0.15 * Math.PI, 1.15 * Math.PI);
        ctx.lineCap = "round";
      }
      ctx.lineWidth = t;
      ctx.stroke();
      break;
    }
    case "burst": {
      const outer = Math.min(w, h) / 2;
      starPath(ctx, 0, 0, outer, 0.78 * outer, 14);
      ctx.fill();
      break;
    }
    case "sparkle": {
      // Tips up, right, down and left; between them a point at 0.2 of the reach on each diagonal.
      const m = Math.min(w, h) / 2;
      starPath(ctx, 0, 0, m, 0.2 * m, 4);
      ctx.fill();
      break;
    }
    case "blob": {
      const P = (b: number): [number, number] => {
        const i = ((b % 8) + 8) % 8;
        const angle = (i * Math.PI) / 4;
        return [Math.cos(angle) * (w / 2) * blobFactors[i]!, Math.sin(angle) * (h / 2) * blobFactors[i]!];
      };
      const mid = (b: number): [number, number] => {
        const [x0, y0] = P(b);
        const [x1, y1] = P(b + 1);
        return [(x0 + x1) / 2, (y0 + y1) / 2];
      };
      ctx.beginPath();
      ctx.moveTo(...mid(0));
      for (let b = 0; b < 8; b++) {
        const [cx, cy] = P(b + 1);
        const [x, y] = mid(b + 1);
        ctx.quadraticCurveTo(cx, cy, x, y);
      }
      ctx.closePath();
      ctx.fill();
      break;
    }
    default:
      break;
  }
}

const badgeFont = (weight: number, size: number, family: string): string => `${weight} ${size}px "${family}"`;

function setBadgeShadow(ctx: DrawContext, d: number): void {
  ctx.shadowColor = "rgba(0,0,0,.28)";
  ctx.shadowBlur = 0.55 * d;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = 0.22 * d;
}

function clearShadow(ctx: DrawContext): void {
  ctx.shadowColor = "rgba(0,0,0,0)";
  ctx.shadowBlur = 0;
  ctx.shadowOffsetY = 0;
}

function widthOf(ctx: DrawContext, font: string, text: string): number {
  ctx.font = font;
  return ctx.measureText(text).width;
}

/**
 * Measures a badge and, when `draw` is set, draws it centred on the origin. The box is the same
 * either way; texts may spill outside it.
 */
export function drawBadge(ctx: DrawContext, layer: BadgeLayer, locale: string, draw: boolean): Size {
  const d = layer.size;
  const family = layer.font;
  const title = layerText(layer, "title", locale);
  const sub = layerText(layer, "sub", locale);
  const author = layerText(layer, "author", locale);
  const color = layer.color;
  ctx.save();
  ctx.textBaseline = "middle";
  ctx.textAlign = "center";
  // Alphas named for a part replace the layer's opacity for that part only.
  const baseAlpha = ctx.globalAlpha;
  let box: Size;
  switch (layer.kind) {
    case "chip":
    case "bubble": {
      const tw = widthOf(ctx, badgeFont(700, d, family), title);
      const slot = layer.icon ? 1.25 * d : 0;
      const bw = 1.5 * d + slot + tw;
      const bh = 1.95 * d;
      box = { w: bw, h: bh };
      if (!draw) break;
      ctx.save();
      setBadgeShadow(ctx, d);
      ctx.fillStyle = layer.bg ?? "#fff";
      roundRectPath(ctx, -bw / 2, -bh / 2, bw, bh, layer.kind === "chip" ? bh / 2 : 0.8 * d);
      ctx.fill();
      if (layer.kind === "bubble") {
        const s = layer.tail === "right" ? 1 : -1;
        ctx.beginPath();
        ctx.moveTo(s * (bw / 2 - 1.5 * d), bh / 2 - 1);
        ctx.lineTo(s * (bw / 2 - 0.5 * d), bh / 2 + 0.6 * d);
        ctx.lineTo(s * (bw / 2 - 0.55 * d), bh / 2 - 1);
        ctx.closePath();
        ctx.fill();
      }
      ctx.restore();
      ctx.fillStyle = color;
      ctx.textAlign = "left";
      let x = -bw / 2 + 0.75 * d;
      if (layer.icon) {
        ctx.font = `${1.1 * d}px ${emojiFontStack}`;
        ctx.fillText(layer.icon, x, 0.03 * d);
        x += slot;
      }
      ctx.font = badgeFont(700, d, family);
      ctx.fillText(title, x, 0.03 * d);
      break;
    }
    case "laurel": {
      const tw = widthOf(ctx, badgeFont(800, d, family), title);
      const sw = sub ? widthOf(ctx, badgeFont(500, 0.55 * d, family), sub) : 0;
      const p = Math.max(tw, sw);
      const e = 1.1 * d + (sub ? 0.8 * d : 0);
      const bw = p + 3.8 * d;
      const bh = Math.max(e + 1.7 * d, 3.4 * d);
      box = { w: bw, h: bh };
      // Leaves of a badge without a positive size would have negative radii, which the
      // drawing context refuses with an exception.
      if (!draw || !(d > 0)) break;
      ctx.fillStyle = color;
      const A = p / 2 + 1.3 * d;
      const M = bh / 2 - 0.1 * d;
      ctx.globalAlpha = 0.92;
      for (const k of [-1, 1]) {
        for (let U = 0; U <= 8; U++) {
          const odd = U % 2 === 1;
          const z = -0.95 + (U / 8) * 1.9;
          const v = odd ? 0.3 : -0.3;
          const turn = Math.atan2(M * Math.cos(z), -k * A * Math.sin(z)) + k * 0.5 * (odd ? 1 : 0.9);
          ctx.beginPath();
          ctx.ellipse(k * Math.cos(z) * (A + v * d), Math.sin(z) * (M + v * d), 0.36 * d, 0.14 * d, turn, 0, Math.PI * 2);
          ctx.fill();
        }
      }
      ctx.globalAlpha = baseAlpha;
      ctx.font = badgeFont(800, d, family);
      ctx.fillText(title, 0, sub ? -0.35 * d : 0);
      if (sub) {
        ctx.globalAlpha = 0.8;
        ctx.font = badgeFont(500, 0.55 * d, family);
        ctx.fillText(sub, 0, 0.55 * d);
      }
      break;
    }
    case "rating": {
      const tw = widthOf(ctx, badgeFont(700, 0.82 * d, family), title);
      box = { w: Math.max(tw, 6 * d), h: 2.3 * d };
      if (!draw) break;
      drawRatingStars(ctx, 0, -0.65 * d, 0.8 * d, layer.accent ?? "#ffc83d");
      ctx.fillStyle = color;
      ctx.font = badgeFont(700, 0.82 * d, family);
      ctx.fillText(title, 0, 0.62 * d);
      break;
    }
    case "review": {
      const bw = 11 * d;
      ctx.font = badgeFont(500, 0.88 * d, family);
      const lines = wrapWords(ctx, sub, bw - 1.9 * d);
      const bh = 1.9 * d + 0.9 * d + 1.15 * d + lines.length * 1.2 * d + (author ? 1.2 * d : 0);
      box = { w: bw, h: bh };
      if (!draw) break;
      ctx.save();
      setBadgeShadow(ctx, d);
      ctx.fillStyle = layer.bg ?? "#fff";
      roundRectPath(ctx, -bw / 2, -bh / 2, bw, bh, 0.9 * d);
      ctx.fill();
      ctx.restore();
      let y = -bh / 2 + 0.95 * d;
      const x = -bw / 2 + 0.95 * d;
      drawRatingStars(ctx, x + 1.8 * d, y + 0.4 * d, 0.6 * d, layer.accent ?? "#f5a524");
      y += 1.25 * d;
      ctx.textAlign = "left";
      ctx.fillStyle = color;
      ctx.font = badgeFont(800, d, family);
      ctx.fillText(title, x, y + 0.2 * d);
      y += 1.15 * d;
      ctx.globalAlpha = 0.78;
      ctx.font = badgeFont(500, 0.88 * d, family);
      for (const line of lines) {
        ctx.fillText(line, x, y + 0.4 * d);
        y += 1.2 * d;
      }
      if (author) {
        ctx.globalAlpha = 0.5;
        ctx.font = badgeFont(600, 0.74 * d, family);
        ctx.fillText(authorDash + author, x, y + 0.4 * d);
      }
      break;
    }
    default: {
      // The stat badge, also for any kind outside the list (a misspelled kind included).
      const tw = widthOf(ctx, badgeFont(900, 1.9 * d, family), title);
      const sw = sub ? widthOf(ctx, badgeFont(600, 0.7 * d, family), sub) : 0;
      const bw = Math.max(tw, sw) + 1.9 * d;
      const bh = 1.9 * d + 1.9 * d + (sub ? 0.9 * d : 0);
      box = { w: bw, h: bh };
      if (!draw) break;
      ctx.save();
      setBadgeShadow(ctx, d);
      ctx.fillStyle = layer.bg ?? "rgba(255,255,255,.1)";
      roundRectPath(ctx, -bw / 2, -bh / 2, bw, bh, 0.7 * d);
      ctx.fill();
      ctx.restore();
      ctx.fillStyle = layer.accent ?? color;
      ctx.font = badgeFont(900, 1.9 * d, family);
      ctx.fillText(title, 0, sub ? -0.35 * d : 0);
      if (sub) {
        ctx.fillStyle = color;
        ctx.globalAlpha = 0.8;
        ctx.font = badgeFont(600, 0.7 * d, family);
        ctx.fillText(sub, 0, 1.2 * d);
      }
      break;
    }
  }
  clearShadow(ctx);
  ctx.restore();
  return box;
}

/** One emoji, centred, in the colour emoji fonts. */
export function drawSticker(ctx: DrawContext, layer: StickerLayer): void {
  ctx.save();
  ctx.fillStyle = "#000";
  ctx.font = `${layer.size}px ${emojiFontStack}`;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(layer.char ?? "", 0, 0.05 * layer.size);
  ctx.restore();
}

/** A free picture at the layer's width in its own proportions, corners rounded when asked. */
export function drawImageLayer(ctx: DrawContext, env: RenderEnv, layer: ImageLayer): void {
  const picture = getImage(env, layer.src);
  if (!picture || !(picture.naturalWidth > 0) || !(layer.w > 0)) return;
  const w = layer.w;
  const h = (w * picture.naturalHeight) / picture.naturalWidth;
  ctx.save();
  if (layer.radius) {
    roundRectPath(ctx, -w / 2, -h / 2, w, h, layer.radius * w);
    ctx.clip();
  }
  ctx.drawImage(picture, -w / 2, -h / 2, w, h);
  ctx.restore();
}
