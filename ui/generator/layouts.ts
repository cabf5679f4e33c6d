// One-slide layouts for any frame height: nine for the wide banner and fourteen for the
// presentation mockups. Only `m-pitch` looks at the height to choose its arrangement.
import { perLanguage, type Translator } from "../foundation/i18n";
import type { Layer } from "../document/scene/layers";
import type { Screens } from "./compositions";
import type { CopyPair } from "./copySets";
import { chipBadge, laurelBadge, placeDevice as PD, ratingBadge, statBadge, type LayoutContext } from "./layers";
import { badgeScale, layoutDecorations as ldec, layoutTextBlock as TXT } from "./placement";

/**
 * A layout builder. `decorIndex` matters only to "b-classic", which also lays out the slides of
 * wide documents generated without a layout, its decorations alternating with the slide index.
 */
export type LayoutBuilder = (context: LayoutContext, pair: CopyPair, screens: Screens, decorIndex?: number) => Layer[];

export interface LayoutOption {
  id: string;
  name: string;
  note: string;
}

const bannerBuilders: Record<string, LayoutBuilder> = {
  "b-classic": (c, p, [s0, s1], d = 0) => [
    ...ldec(c, d),
    ...TXT(c, p, 360, 600),
    PD(c, c.model, s1, 0.9, 0.74, 0.5, 0.9, { rot: 12, shadow: 0.3 }),
    PD(c, c.model, s0, 0.78, 0.65, 0.5, 1.06, { rot: 5, tiltY: -12 }),
  ],
  "b-mirror": (c, p, [s0, s1]) => [
    ...ldec(c, 1),
    ...TXT(c, p, 670, 560),
    PD(c, c.model, s1, 0.1, 0.74, 0.5, 0.9, { rot: -12, shadow: 0.3 }),
    PD(c, c.model, s0, 0.22, 0.65, 0.5, 1.06, { rot: -5, tiltY: 12 }),
  ],
  "b-trio": (c, p, [s0, s1, s2]) => [
    ...ldec(c, 0),
    ...TXT(c, p, 290, 460, "left", { scale: 0.86 }),
    PD(c, c.model, s1, 0.61, 0.68, 0.3, 0.84, { rot: -5, shadow: 0.4 }),
    PD(c, c.model, s2, 0.93, 0.68, 0.3, 0.84, { rot: 5, shadow: 0.4 }),
    PD(c, c.model, s0, 0.77, 0.58, 0.3, 0.96),
  ],
  "b-stage": (c, p, [s0, s1]) => [
    ...TXT(c, p, 500, 520, "center", { scale: 0.86 }),
    PD(c, c.model, s0, 0.11, 0.66, 0.4, 1.04, { rot: -8, tiltY: 16 }),
    PD(c, c.model, s1, 0.89, 0.66, 0.4, 1.04, { rot: 8, tiltY: -16 }),
  ],
  "b-proof": (c, p, [s0]) => {
    const { translate } = c;
    return [
      ...ldec(c, 1),
      ...TXT(c, p, 350, 580, "left", { cy: 0.4, scale: 0.9 }),
      ratingBadge(c, translate("4.9 · 12K ratings"), 232, 0.83 * c.height, { size: 25 }),
      PD(c, c.model, s0, 0.8, 0.66, 0.5, 1.06, { rot: 4, tiltY: -10 }),
      laurelBadge(c, translate("App of the Day"), translate("Featured"), 600, 0.22 * c.height, { size: 22, rot: -4 }),
    ];
  },
  "b-stats": (c, p, [s0]) => {
    const { translate } = c;
    return [
      ...ldec(c, 0),
      ...TXT(c, p, 300, 480, "left", { scale: 0.9 }),
      PD(c, c.model, s0, 0.76, 0.64, 0.5, 1.04, { tiltX: 6, tiltY: -14, rot: 3 }),
      statBadge(c, "3x", translate("faster"), 590, 0.3 * c.height, { size: 26, rot: -5 }),
      chipBadge(c, translate("Free"), undefined, 920, 0.76 * c.height, { size: 22, rot: 5 }),
    ];
  },
  "b-desk": (c, p, [s0, s1]) => [
    ...ldec(c, 1),
    ...TXT(c, p, 280, 440, "left", { scale: 0.82 }),
    PD(c, "laptop", s0, 0.72, 0.5, 0.52, 0.72),
    PD(c, c.model, s1, 0.93, 0.62, 0.2, 0.6, { shadow: 0.7 }),
  ],
  "b-land": (c, p, [s0]) => [
    ...ldec(c, 0),
    ...TXT(c, p, 270, 420, "left", { scale: 0.82 }),
    PD(c, c.model, s0, 0.74, 0.52, 0.5, 0.7, { land: true, rot: -5, tiltY: -10 }),
  ],
  "b-text": (c, p) => {
    const { translate } = c;
    return [
      ...ldec(c, 0),
      ...ldec(c, 1),
      chipBadge(c, translate("New ✨"), undefined, 500, 0.15 * c.height, { size: 22 }),
      ...TXT(c, p, 500, 860, "center", { cy: 0.56, scale: 1.18 }),
    ];
  },
};

// The browser window follows the palette: black on dark palettes, silver on light ones.
const browserFinish = (c: LayoutContext) => (c.palette.dark ? "black" : "silver");

const mockupBuilders: Record<string, LayoutBuilder> = {
  "m-laptop-phone": (c, _p, [s0, s1]) => [
    PD(c, "laptop", s0, 0.45, 0.48, 0.78, 0.74),
    PD(c, c.model, s1, 0.84, 0.6, 0.2, 0.6, { shadow: 0.7 }),
  ],
  "m-phone": (c, _p, [s0]) => [PD(c, c.model, s0, 0.5, 0.5, 0.8, 0.84)],
  "m-tilt": (c, _p, [s0]) => [...ldec(c, 0), PD(c, c.model, s0, 0.5, 0.52, 0.8, 0.82, { tiltX: 8, tiltY: -20, rot: 4 })],
  "m-duo": (c, _p, [s0, s1]) => [
    PD(c, c.model, s1, 0.38, 0.54, 0.46, 0.72, { rot: -8, shadow: 0.4 }),
    PD(c, c.model, s0, 0.6, 0.5, 0.5, 0.84, { rot: 5 }),
  ],
  "m-trio": (c, _p, [s0, s1, s2]) => [
    PD(c, c.model, s1, 0.26, 0.54, 0.3, 0.68, { rot: -6, shadow: 0.4 }),
    PD(c, c.model, s2, 0.74, 0.54, 0.3, 0.68, { rot: 6, shadow: 0.4 }),
    PD(c, c.model, s0, 0.5, 0.5, 0.34, 0.84),
  ],
  "m-land": (c, _p, [s0]) => [...ldec(c, 1), PD(c, c.model, s0, 0.5, 0.5, 0.78, 0.7, { land: true, tiltX: 6 })],
  "m-laptop": (c, _p, [s0]) => [PD(c, "laptop", s0, 0.5, 0.5, 0.84, 0.8)],
  "m-web": (c, _p, [s0, s1, s2]) => [
    PD(c, "desktop", s0, 0.5, 0.44, 0.58, 0.76),
    PD(c, "laptop", s1, 0.23, 0.7, 0.4, 0.42),
    PD(c, c.model, s2, 0.83, 0.68, 0.14, 0.5, { shadow: 0.7 }),
  ],
  "m-tablet-phone": (c, _p, [s0, s1]) => [
    PD(c, "ipad", s0, 0.44, 0.5, 0.7, 0.76, { land: true, finish: c.palette.finish }),
    PD(c, c.model, s1, 0.84, 0.6, 0.2, 0.62, { shadow: 0.7 }),
  ],
  "m-browser": (c, _p, [s0]) => [PD(c, "browser", s0, 0.5, 0.52, 0.84, 0.82, { finish: browserFinish(c) })],
  "m-browser-phone": (c, _p, [s0, s1]) => [
    PD(c, "browser", s0, 0.45, 0.48, 0.78, 0.78, { finish: browserFinish(c) }),
    PD(c, c.model, s1, 0.85, 0.62, 0.2, 0.62, { shadow: 0.7 }),
  ],
  "m-pitch": (c, p, [s0]) =>
    c.height > 1150
      ? [
          ...ldec(c, 0),
          ...TXT(c, p, 500, 860, "center", { cy: 0.17 }),
          PD(c, c.model, s0, 0.5, 0.66, 0.8, 0.62, { tiltX: 8, tiltY: -14, rot: 3 }),
        ]
      : [...ldec(c, 0), ...TXT(c, p, 300, 480), PD(c, c.model, s0, 0.75, 0.56, 0.44, 0.96, { rot: 5, tiltY: -12 })],
  "m-pitch-web": (c, p, [s0]) => [
    ...ldec(c, 1),
    ...TXT(c, p, 500, 860, "center", { cy: 0.2, scale: 0.9 }),
    PD(c, "laptop", s0, 0.5, 0.7, 0.72, 0.52),
  ],
  "m-proof": (c, _p, [s0]) => {
    const { translate } = c;
    const k = badgeScale(c);
    return [
      ...ldec(c, 0),
      PD(c, c.model, s0, 0.5, 0.45, 0.6, 0.76, { tiltY: -12, rot: 2 }),
      ratingBadge(c, translate("4.9 · 12K ratings"), 500, 0.92 * c.height, { size: 40 * k }),
      statBadge(c, "3x", translate("faster"), 240, 0.32 * c.height, { size: 46 * k, rot: -5 }),
      chipBadge(c, translate("New ✨"), undefined, 770, 0.22 * c.height, { size: 38 * k, rot: 5 }),
    ];
  },
};

/** Every layout id with its builder (23 entries). */
export const layoutBuilders: Readonly<Record<string, LayoutBuilder>> = { ...bannerBuilders, ...mockupBuilders };

// Names shown as written in every language.
const fixedNames = new Set(["Trio", "Web + app", "Site + app"]);

type LayoutRow = readonly [id: string, name: string, note: string];

const bannerRows: readonly LayoutRow[] = [
  ["b-classic", "Classic", "Text and two phones"],
  ["b-mirror", "Mirrored", "Phones on the left"],
  ["b-trio", "Trio", "Three screens side by side"],
  ["b-stage", "Stage", "Text between two phones"],
  ["b-proof", "Social proof", "Rating and award"],
  ["b-stats", "Numbers", "Phone with badges"],
  ["b-desk", "Web + app", "Laptop and phone"],
  ["b-land", "Horizontal", "Phone on its side"],
  ["b-text", "Text only", "Message up front"],
];

const mockupRows: readonly LayoutRow[] = [
  ["m-laptop-phone", "Laptop + phone", "Web and app together"],
  ["m-phone", "Phone", "One device, front on"],
  ["m-tilt", "Perspective", "Phone in 3D"],
  ["m-duo", "Duo", "Two phones"],
  ["m-trio", "Trio", "Three phones"],
  ["m-land", "Horizontal", "Phone on its side"],
  ["m-laptop", "Laptop", "Full-screen site"],
  ["m-web", "All screens", "Monitor, laptop and phone"],
  ["m-tablet-phone", "Tablet + phone", "iPad on its side"],
  ["m-browser", "Browser", "Site window"],
  ["m-browser-phone", "Site + app", "Window and phone"],
  ["m-pitch", "Title + phone", "Presentation cover"],
  ["m-pitch-web", "Title + laptop", "Landing page hero"],
  ["m-proof", "With badges", "Rating, number and tag"],
];

/** The banner layout of a new banner. */
export const defaultBannerLayout: string = bannerRows[0]![0];

export interface LayoutCatalogue {
  /** The banner layouts in picker order; the first is the default. */
  readonly banner: readonly LayoutOption[];
  /** The mockup layouts in picker order; the first is the default. */
  readonly mockup: readonly LayoutOption[];
}

/** The banner and mockup layouts with their names and notes in one language. */
export const layoutCatalogue = perLanguage(({ translate }: Translator): LayoutCatalogue => {
  const options = (rows: readonly LayoutRow[]): LayoutOption[] =>
    rows.map(([id, name, note]) => ({ id, name: fixedNames.has(name) ? name : translate(name), note: translate(note) }));
  return { banner: options(bannerRows), mockup: options(mockupRows) };
});
