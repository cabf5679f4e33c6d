// Text layers: the per-language lookup, the light emphasis markup ("*" accent colour, "_" accent
// font), greedy line breaking inside the layer's width, letter spacing, line height, alignment and
// the soft shadow. Everything is in reference units, centred on the layer's origin.

import type { DrawContext } from "./context";
import type { RenderEnv } from "./env";
import { accentFontStyle } from "./fonts";
import type { Layer, TextLayer } from "../document/scene/layers";
import type { Size } from "./types";

/** 0 plain, 1 accent colour (between "*"), 2 accent font (between "_"). */
export type EmphasisMode = 0 | 1 | 2;

export interface Token {
  text: string;
  mode: EmphasisMode;
  /** Follows the previous token with no space between them. */
  joined: boolean;
  /** A line break; its text is empty. */
  lineBreak?: true;
}

export interface TextLine {
  tokens: Token[];
  /** Width in reference units, spaces and letter spacing included. */
  width: number;
  /** Each token's advance (its measured width plus its letter spacing), in token order. */
  advances: number[];
}

/**
 * A layer's text for a language: the `i18n` entry when it is present at all (an empty one hides
 * the base text), else the layer's own field, else the empty string.
 */
export function layerText(layer: Layer, key: string, locale: string): string {
  const translated = layer.i18n?.[locale]?.[key];
  if (typeof translated === "string") return translated;
  const own: unknown = Reflect.get(layer, key);
  return typeof own === "string" ? own : "";
}

/** Splits marked-up text into words, emphasis runs and line breaks. */
export function tokenizeMarkup(text: string, upper: boolean | undefined): Token[] {
  const tokens: Token[] = [];
  let mode: EmphasisMode = 0;
  let word = "";
  let joined = false;
  const flush = () => {
    if (!word) return;
    tokens.push({ text: upper ? word.toUpperCase() : word, mode, joined });
    word = "";
    joined = true;
  };
  for (const char of text) {
    if (char === "\n") {
      flush();
      joined = false;
      tokens.push({ text: "", mode, joined: false, lineBreak: true });
    } else if (char === " ") {
      flush();
      joined = false;
    } else if (char === "*" || char === "_") {
      flush();
      const marker: EmphasisMode = char === "*" ? 1 : 2;
      mode = mode === marker ? 0 : marker;
    } else {
      word += char;
    }
  }
  flush();
  return tokens;
}

/** The text without any emphasis markers. */
export function stripMarkup(text: string): string {
  return text.replace(/[*_]/g, "");
}

/** The accent family of a text layer. */
export function accentFamily(layer: TextLayer): string {
  return layer.accentFont ?? layer.font;
}

/** The CSS font shorthand of a text layer's run in the given emphasis mode. */
export function textFont(layer: TextLayer, mode: EmphasisMode): string {
  if (mode !== 2) return `${layer.weight} ${layer.size}px "${layer.font}"`;
  const family = accentFamily(layer);
  const scale = layer.accentScale ?? (family === layer.font ? 1 : 1.1);
  const style = accentFontStyle(family, layer.font, layer.weight);
  return `${style.italic ? "italic " : ""}${style.weight} ${layer.size * scale}px "${family}"`;
}

function codePoints(text: string): number {
  let count = 0;
  for (const _ of text) count++;
  return count;
}

// Token widths are measured with the context's own letter spacing at zero and the spacing added
// by count, so that it is never counted twice on engines whose measureText includes it.
function resetSpacing(ctx: DrawContext): void {
  if (typeof ctx.letterSpacing === "string") ctx.letterSpacing = "0px";
}

function spaceWidth(ctx: DrawContext, layer: TextLayer): number {
  ctx.font = textFont(layer, 0);
  return ctx.measureText(" ").width + layer.ls * layer.size;
}

function tokenWidth(ctx: DrawContext, layer: TextLayer, token: Token): number {
  ctx.font = textFont(layer, token.mode);
  return ctx.measureText(token.text).width + layer.ls * layer.size * codePoints(token.text);
}

/** Breaks a text layer's text into lines no wider than `w` (single words may overflow). */
export function layoutTextLines(ctx: DrawContext, layer: TextLayer, text: string): TextLine[] {
  ctx.save();
  resetSpacing(ctx);
  const space = spaceWidth(ctx, layer);
  const lines: TextLine[] = [];
  let line: TextLine = { tokens: [], width: 0, advances: [] };
  for (const token of tokenizeMarkup(text, layer.upper)) {
    if (token.lineBreak) {
      lines.push(line);
      line = { tokens: [], width: 0, advances: [] };
      continue;
    }
    const width = tokenWidth(ctx, layer, token);
    const gap = token.joined ? 0 : space;
    if (line.tokens.length > 0 && !token.joined && line.width + gap + width > layer.w) {
      lines.push(line);
      line = { tokens: [], width: 0, advances: [] };
    }
    line.width += width + (line.tokens.length > 0 ? gap : 0);
    line.tokens.push(token);
    line.advances.push(width);
  }
  lines.push(line);
  ctx.restore();
  return lines;
}

// Draws one token at (x, y). Where the engine cannot spread glyphs itself, each glyph is placed
// at the measured width of the text before it plus the spacing of the glyphs before it, which
// keeps the font's kerning inside the token.
function fillToken(ctx: DrawContext, text: string, x: number, y: number, spacing: number, ownSpacing: boolean): void {
  if (spacing === 0 || ownSpacing) {
    ctx.fillText(text, x, y);
    return;
  }
  let prefix = "";
  let index = 0;
  for (const glyph of text) {
    ctx.fillText(glyph, x + (prefix ? ctx.measureText(prefix).width : 0) + index * spacing, y);
    prefix += glyph;
    index++;
  }
}

/**
 * Lays out a text layer and, when `draw` is set, draws it centred on the origin. Returns the
 * box: the layer's `w` by the number of lines × `size` × `lh`.
 */
export function drawText(ctx: DrawContext, env: RenderEnv, layer: TextLayer, locale: string, draw: boolean): Size {
  const lines = layoutTextLines(ctx, layer, layerText(layer, "text", locale));
  const lineHeight = layer.size * layer.lh;
  const block = Math.max(1, lines.length) * lineHeight;
  if (!draw) return { w: layer.w, h: block };

  // The space is measured before any letter spacing is set; the state is saved first so that
  // nothing set here leaks into the caller's context.
  ctx.save();
  resetSpacing(ctx);
  const space = spaceWidth(ctx, layer);
  const spacing = layer.ls * layer.size;
  const ownSpacing = env.capabilities().letterSpacing;
  ctx.textBaseline = "middle";
  ctx.textAlign = "left";
  if (layer.shadow) {
    ctx.shadowColor = "rgba(0,0,0,.4)";
    ctx.shadowBlur = 0.18 * layer.size;
    ctx.shadowOffsetY = 0.06 * layer.size;
    ctx.shadowOffsetX = 0;
  }
  if (ownSpacing && spacing !== 0) ctx.letterSpacing = `${spacing}px`;
  lines.forEach((line, i) => {
    let x = layer.align === "center" ? -line.width / 2 : layer.align === "right" ? layer.w / 2 - line.width : -layer.w / 2;
    const y = -block / 2 + lineHeight * (i + 0.5);
    line.tokens.forEach((token, index) => {
      if (!token.joined && index > 0) x += space;
      ctx.font = textFont(layer, token.mode);
      ctx.fillStyle = token.mode === 0 ? layer.color : layer.accent;
      fillToken(ctx, token.text, x, y + 0.03 * layer.size, spacing, ownSpacing);
      x += line.advances[index] ?? 0;
    });
  });
  ctx.restore();
  return { w: layer.w, h: block };
}
