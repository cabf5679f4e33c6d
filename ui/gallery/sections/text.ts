// Text layers: emphasis markup, wrapping, alignment, letter spacing, upper case, shadow,
// per-language texts, and every design family.

import { fontFamilies } from "../../render/fonts";
import type { TextLayer } from "../../document/scene/layers";
import { documentItem, sceneDoc, textLayer } from "../items";
import type { GallerySection } from "../types";

const W = 330;
const H = 717;
const dark = { type: "solid", color: "#17171d", pattern: "grid" } as const;

const cases: Array<[string, string, Partial<TextLayer>[], string?]> = [
  ["markup", "Accent colour and accent font", [{ text: "Your _assistant_\nin your *pocket*", accentFont: "Instrument Serif" }]],
  ["marker-in-word", "A marker inside a word", [{ text: "Super*charged* daily*focus*", w: 500 }]],
  ["nested-markers", "Underscores inside asterisks", [{ text: "*one _two_ three* after", size: 80, accentFont: "DM Serif Display" }]],
  [
    "wrap",
    "Greedy wrapping, a word wider than the box",
    [{ text: "Plan every day with unbelievablyextraordinary focus", size: 80, w: 600 }],
  ],
  [
    "align",
    "Left, centre and right inside a 600-wide box",
    [
      { text: "Left aligned", align: "left", y: 300, w: 600, size: 64 },
      { text: "Centred", align: "center", y: 500, w: 600, size: 64 },
      { text: "Right aligned", align: "right", y: 700, w: 600, size: 64 },
    ],
  ],
  [
    "spacing",
    "Letter spacing -0.05, 0 and 0.3 em",
    [
      { text: "TRACKING", ls: -0.05, y: 300, size: 90 },
      { text: "TRACKING", ls: 0, y: 500, size: 90 },
      { text: "TRACKING *wide*", ls: 0.3, y: 700, size: 70 },
    ],
  ],
  ["upper", "Upper case: ß becomes SS", [{ text: "Straße _öffnen_", upper: true, accentFont: "Fraunces Variable" }]],
  ["line-height", "Line height 0.8 and two leading breaks", [{ text: "\n\nTight\nlines\nhere", lh: 0.8, size: 110 }]],
  ["shadow", "Soft shadow", [{ text: "Shadowed *title*", shadow: true, color: "#ffffff" }]],
  ["i18n", "Portuguese text from i18n", [{ text: "English", i18n: { "pt-BR": { text: "Em *português*" } } }], "pt-BR"],
  ["i18n-hidden", "An empty translation hides the base text", [{ text: "Hidden in pt-BR", i18n: { "pt-BR": { text: "" } } }], "pt-BR"],
];

const families = fontFamilies.map((family, i) =>
  textLayer({
    text: `${family.label} _accent_`,
    font: family.name,
    weight: family.weights.at(-1)!,
    size: 60,
    y: 140 + i * 120,
    accentFont: family.name,
  }),
);

export const section: GallerySection = {
  id: "text",
  title: "Text",
  items: [
    ...cases.map(([id, title, layers, locale]) =>
      documentItem(
        id,
        title,
        sceneDoc(
          dark,
          layers.map((fields) => textLayer(fields)),
          1320,
          2868,
        ),
        W,
        H,
        locale ? { locale } : {},
      ),
    ),
    documentItem("families", "The sixteen design families", sceneDoc(dark, families, 1320, 2868), W, H),
  ],
};
