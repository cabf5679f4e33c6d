// The nine compositions of a tall store screenshot. Each returns its layers bottom first, with
// positions as formulas of the frame height H, and uses its own index as decoration index.
import type { Layer } from "../document/scene/layers";
import type { CopyPair } from "./copySets";
import {
  bubbleBadge,
  chipBadge,
  deviceLayer,
  laurelBadge,
  ratingBadge,
  reviewBadge,
  statBadge,
  subtitleLayer,
  titleLayer,
  type LayoutContext,
} from "./layers";
import { clampBadgeX, fitTitleSize, themeDecorations, titleBlock, titleCap } from "./placement";

/** The slide's own screen and the next two. */
export type Screens = readonly [string, string, string];

export type Composition = (context: LayoutContext, pair: CopyPair, screens: Screens) => Layer[];

function lines(text: string): number {
  return text.split("\n").length;
}

// The phone-on-top compositions keep the title in a block at the bottom of the frame.
function bottomBlock(context: LayoutContext, title: string, width: number) {
  const H = context.height;
  const size = fitTitleSize(context, title, width, titleCap(context));
  const T = lines(title) * size * context.theme.lh;
  const block = T + 40 * 1.3 * 2 + 150;
  return { size, T, fh: ((H - block) / H) * 0.98, ty: H - block + 80 + T / 2 };
}

const tiltedPhone: Composition = (c, pair, [s0]) => {
  const { translate } = c;
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair);
  const fh = ((H - B - 30) / H) * 1.02;
  return [
    ...themeDecorations(c, 0),
    ...layers,
    deviceLayer(c, s0, { fh, y: B + 60 + (fh * H) / 2, x: 470, tiltX: 8, tiltY: -16, rot: 3 }),
    chipBadge(c, translate("New ✨"), undefined, 760, B + 260, { rot: -6 }),
  ];
};

const twoPhones: Composition = (c, pair, [s0, s1]) => {
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair);
  const fh = (H - B - 60) / H;
  const top = B + 70;
  return [
    ...themeDecorations(c, 1),
    ...layers,
    deviceLayer(c, s1, { fh: 0.9 * fh, x: 290, y: top + (0.9 * fh * H) / 2 + 60, rot: -7, shadow: 0.4 }),
    deviceLayer(c, s0, { fh, x: 640, y: top + (fh * H) / 2 + 10, rot: 4 }),
  ];
};

const phoneAbove: Composition = (c, [title, subtitle], [s0]) => {
  const H = c.height;
  const { size, T, fh, ty } = bottomBlock(c, title, 880);
  return [
    ...themeDecorations(c, 2),
    deviceLayer(c, s0, { fh, y: -0.02 * H + (fh * H) / 2 + 30, tiltX: -8, tiltY: 0 }),
    titleLayer(c, title, { y: ty, size }),
    subtitleLayer(c, subtitle, { y: ty + T / 2 + 60 }),
  ];
};

const phoneRight: Composition = (c, pair, [s0]) => {
  const { translate } = c;
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair, { align: "left", w: 760 });
  const fh = ((H - B) / H) * 1.02;
  return [
    ...themeDecorations(c, 3),
    ...layers,
    deviceLayer(c, s0, { fh, y: B + 90 + (fh * H) / 2, x: 560, rot: -3, tiltY: 14, tiltX: 6 }),
    statBadge(c, "3x", translate("faster"), 220, B + 340, { rot: -4 }),
    chipBadge(c, translate("Free"), undefined, 800, B + 120, { rot: 5 }),
  ];
};

const awardAndRating: Composition = (c, pair, [s0]) => {
  const { translate } = c;
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair);
  const fh = (H - B - 140) / H;
  return [
    ...themeDecorations(c, 4),
    ...layers,
    deviceLayer(c, s0, { fh, y: B + 150 + (fh * H) / 2 }),
    laurelBadge(c, translate("App of the Day"), translate("Featured worldwide"), 500, B + 90, { size: 44 }),
    ratingBadge(c, translate("4.9 · 12K ratings"), 500, H - 170, { size: 44 }),
  ];
};

/** The tag texts of composition 5 when the theme has none. */
export function fallbackTags(translate: (key: string) => string): string[] {
  return [translate("Fast"), translate("Secure"), "Offline", translate("Synced")];
}

const tagsAround: Composition = (c, pair, [s0]) => {
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair);
  const fh = ((H - B - 40) / H) * 0.95;
  const top = B + 70;
  const texts = c.theme.chips ?? fallbackTags(c.translate);
  // A tag stays inside the frame by its estimated half width k.
  const tag = (i: number, x: number, f: number, rot: number) => {
    const text = texts[i] ?? "";
    const k = 11.5 * text.length + 55;
    return chipBadge(c, text, undefined, Math.max(k, Math.min(1000 - k, x)), top + f * fh * H, { rot });
  };
  return [
    ...themeDecorations(c, 5),
    ...layers,
    deviceLayer(c, s0, { fh, y: top + (fh * H) / 2 }),
    tag(0, 170, 0.12, -6),
    tag(1, 850, 0.3, 7),
    tag(2, 160, 0.52, -5),
    tag(3, 860, 0.72, 8),
  ];
};

/** The size of the two figures of composition 6, by the longer value (UTF-16 code units). */
export function figureSize(values: readonly string[]): number {
  const n = Math.max(...values.map((v) => v.length));
  return Math.min(58, 430 / (1.9 * (0.62 * n + 1)));
}

const twoFigures: Composition = (c, pair, [s0]) => {
  const { translate } = c;
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair);
  const figures = c.theme.stats ?? [
    ["3x", translate("faster")],
    ["24/7", translate("available")],
  ];
  const [[v1, l1], [v2, l2]] = [figures[0] ?? ["", ""], figures[1] ?? ["", ""]];
  const size = figureSize([v1, v2]);
  const y1 = B + 50 + 2.35 * size;
  const y2 = y1 + 2.35 * size + 50;
  const fh = (H - y2 - 20) / H;
  return [
    ...themeDecorations(c, 6),
    ...layers,
    statBadge(c, v1, l1, 270, y1, { size }),
    statBadge(c, v2, l2, 730, y1, { size }),
    deviceLayer(c, s0, { fh, y: y2 + (fh * H) / 2, tiltX: 12 }),
  ];
};

const laurelAndReview: Composition = (c, pair, [s0]) => {
  const { translate } = c;
  const H = c.height;
  const { layers, bottom: B } = titleBlock(c, pair, { top: 0.15 * H });
  const fh = (H - B - 60) / H;
  return [
    ...themeDecorations(c, 7),
    laurelBadge(c, translate("Fan favorite"), translate("App of the year"), 500, 0.075 * H, { size: 44 }),
    ...layers,
    deviceLayer(c, s0, { fh, x: 430, y: B + 80 + (fh * H) / 2 }),
    reviewBadge(
      c,
      translate("Can't live without it"),
      translate("I use it every day and recommend it to everyone."),
      translate("Verified user"),
      700,
      0.85 * H,
      { rot: -2 },
    ),
  ];
};

const chatBubbles: Composition = (c, [title, subtitle], [s0]) => {
  const { translate } = c;
  const H = c.height;
  const { size, T, fh, ty } = bottomBlock(c, title, 860);
  const texts = c.theme.bubbles ?? [translate("Tonight? 🙌"), translate("Deal! 🎉")];
  // A bubble stays inside the frame by its estimated half width, as the tags do.
  const bubble = (text: string, x: number, y: number, extra: Parameters<typeof bubbleBadge>[4]) => {
    const layer = bubbleBadge(c, text, x, y, extra);
    return { ...layer, x: clampBadgeX(text, layer.size, x) };
  };
  return [
    ...themeDecorations(c, 8),
    deviceLayer(c, s0, { fh, y: -0.02 * H + (fh * H) / 2 + 30, tiltY: 14, rot: -2 }),
    bubble(texts[0] ?? "", 200, 0.25 * H, { rot: -6 }),
    bubble(texts[1] ?? "", 830, 0.45 * H, { tail: "right", rot: 6 }),
    titleLayer(c, title, { x: 500, y: ty, w: 860, size, align: "left" }),
    subtitleLayer(c, subtitle, { x: 500, y: ty + T / 2 + 60, w: 860, align: "left" }),
  ];
};

/** The nine compositions, indexed 0..8. */
export const slideCompositions: readonly Composition[] = [
  tiltedPhone,
  twoPhones,
  phoneAbove,
  phoneRight,
  awardAndRating,
  tagsAround,
  twoFigures,
  laurelAndReview,
  chatBubbles,
];
