import { describe, expect, it, vi } from "vitest";
import { themeTexts } from "../foundation/texts/themeTexts";
import { normalizeHex } from "../render/color";
import { fontFamilies } from "../render/fonts";
import { sampleScreenKinds } from "../render/screens";
import type { Background } from "../render/types";
import { contrastRatio } from "./colorScience";
import { copyCatalogue } from "./copySets";
import { copySetRows, fallbackCopyRow } from "./copySetTables";
import { findTheme as findIn, themeCatalogue } from "./themes";
import { themeRows } from "./themeTables";

// The palettes whose every value is fixed, as the design tables give them.
const listedPalettes: { theme: string; palette: Record<string, unknown> }[] = [
  {
    theme: "blank",
    palette: {
      name: "Dark",
      bg: { type: "linear", colors: ["#14141c", "#1d1d2a"], angle: 170, grain: 0.2 },
      text: "#fffffe",
      sub: "#a3a3ad",
      accent: "#9db4ff",
      finish: "black",
      chipBg: "rgba(255,255,255,0.95)",
      chipText: "#14121f",
      dark: true,
      screen: "#6e8bff",
    },
  },
  {
    theme: "blank",
    palette: {
      name: "Light",
      bg: { type: "solid", color: "#f4f4f6", grain: 0.15 },
      text: "#111114",
      sub: "#666670",
      accent: "#2f5bff",
      finish: "silver",
      chipBg: "#ffffff",
      chipText: "#111114",
      dark: false,
      screen: "#2f5bff",
    },
  },
  {
    theme: "blank",
    palette: {
      name: "Violet",
      bg: { type: "linear", colors: ["#3a1f9e", "#6d4aff"], angle: 165, grain: 0.25 },
      text: "#fffffe",
      sub: "#dcd6ff",
      accent: "#ffe08a",
      finish: "black",
      chipBg: "rgba(255,255,255,0.95)",
      chipText: "#14121f",
      dark: true,
      screen: "#ffe08a",
    },
  },
  {
    theme: "aurora",
    palette: {
      name: "Violet",
      bg: {
        type: "mesh",
        base: "#07061a",
        blobs: [
          { x: 0.15, y: 0.1, r: 0.9, c: "#6d4aff" },
          { x: 0.95, y: 0.55, r: 0.75, c: "#2b6bff", a: 0.8 },
          { x: 0.25, y: 1, r: 0.8, c: "#c04bff", a: 0.6 },
        ],
        grain: 0.35,
      },
      text: "#fffffe",
      sub: "#c9c6e8",
      accent: "#c4b5fd",
      finish: "black",
      chipBg: "rgba(255,255,255,0.95)",
      chipText: "#14121f",
      dark: true,
      screen: "#8b6dff",
    },
  },
  {
    theme: "neural",
    palette: {
      name: "Graphite",
      bg: { type: "solid", color: "#0b0d12", grain: 0.3, pattern: "grid" },
      text: "#fffffe",
      sub: "#9aa6b8",
      accent: "#5eead4",
      finish: "black",
      chipBg: "#5eead4",
      chipText: "#04211d",
      dark: true,
      screen: "#5eead4",
    },
  },
  {
    theme: "fliperama",
    palette: {
      name: "Toxic",
      bg: { type: "solid", color: "#c4ff3a", grain: 0.15, pattern: "grid" },
      text: "#0d0922",
      sub: "#2e3b12",
      accent: "#5a2cff",
      finish: "black",
      chipBg: "#0d0922",
      chipText: "#c4ff3a",
      dark: true,
      screen: "#5a2cff",
    },
  },
  {
    theme: "sabor",
    palette: {
      name: "Tomato",
      bg: { type: "solid", color: "#fb5633", grain: 0.15 },
      text: "#fffffe",
      sub: "#ffe2d8",
      accent: "#ffe24d",
      finish: "natural",
      chipBg: "rgba(255,255,255,0.95)",
      chipText: "#14121f",
      dark: false,
      screen: "#fb5633",
    },
  },
  {
    theme: "passeio",
    palette: {
      name: "Sky",
      bg: { type: "linear", colors: ["#5bb9ff", "#e7f5ff"], angle: 175, grain: 0.2 },
      text: "#07253e",
      sub: "#3b5d7c",
      accent: "#e0481c",
      finish: "white",
      chipBg: "#ffffff",
      chipText: "#07253e",
      dark: false,
      screen: "#2f8fe0",
    },
  },
  {
    theme: "sinal",
    palette: {
      name: "Red",
      bg: { type: "solid", color: "#e00b0b", grain: 0.2 },
      text: "#fffffe",
      sub: "#ffe3e0",
      accent: "#0d0d0d",
      finish: "black",
      chipBg: "#0d0d0d",
      chipText: "#ffffff",
      dark: false,
      screen: "#e00b0b",
    },
  },
  {
    theme: "fluxo",
    palette: {
      name: "Volt",
      bg: { type: "mesh", base: "#0b0b0b", blobs: [{ x: 0.9, y: 0, r: 0.85, c: "#3d4a10", a: 0.8 }], grain: 0.4 },
      text: "#fffffe",
      sub: "#b4b8a4",
      accent: "#d4f24a",
      finish: "black",
      chipBg: "#d4f24a",
      chipText: "#12140a",
      dark: true,
      screen: "#a8c72a",
    },
  },
];

const listedKey = (theme: string, name: string) => listedPalettes.some((e) => e.theme === theme && e.palette.name === name);

// The colours a text may stand on: a solid colour, every stop of a gradient, a mesh's base.
function groundColours(bg: Background): string[] {
  if (bg.type === "solid") return [bg.color ?? "#111"];
  if (bg.type === "linear") return bg.colors ?? [];
  if (bg.type === "mesh") return [bg.base ?? "#111"];
  return [];
}

const catalogue = themeCatalogue("en");
const { themes, blank: blankTheme, categories: themeCategories } = catalogue;
const { sets: copySets, fallback: fallbackCopy } = copyCatalogue("en");
const findTheme = (id: string) => findIn(id, catalogue);
const allThemes = [...themes, blankTheme];
const allPalettes = allThemes.flatMap((t) => t.palettes.map((p, i) => ({ theme: t.id, index: i, p })));

describe("theme catalogue", () => {
  it("lists 34 themes, aurora first, without the blank theme", () => {
    expect(themes).toHaveLength(34);
    expect(themes[0]!.id).toBe("aurora");
    expect(themes.some((t) => t.id === "blank")).toBe(false);
    expect(new Set(themes.map((t) => t.id)).size).toBe(34);
  });

  it("resolves unknown ids to the blank theme", () => {
    for (const id of ["blank", "", "removed-theme"]) expect(findTheme(id)).toBe(blankTheme);
    expect(blankTheme.ph).toEqual([]);
    expect(blankTheme.palettes.map((p) => p.name)).toEqual(["Dark", "Light", "Violet"]);
    expect(findTheme("voyage").ph).toEqual(["feed", "map", "progress", "map", "grid"]);
  });

  it("uses design fonts, sample screen kinds and composition indexes only", () => {
    const families = new Set(fontFamilies.map((f) => f.name));
    for (const t of allThemes) {
      for (const font of [t.font, t.body, t.accentFont].filter((f) => f !== undefined)) expect(families).toContain(font);
      for (const kind of t.ph) expect(sampleScreenKinds).toContain(kind);
      expect(t.order.every((k) => Number.isInteger(k) && k >= 0 && k <= 8)).toBe(true);
    }
  });

  it("keeps five screens and compositions per theme and the figures screen to shopping and productivity", () => {
    for (const t of themes) {
      expect([t.ph.length, t.order.length]).toEqual([5, 5]);
      if (t.ph.includes("stats")) expect(["shopping", "productivity"]).toContain(t.category);
    }
  });

  it("gives chips four texts, bubbles two and stats two pairs where present", () => {
    for (const t of themes) {
      if (t.chips) expect(t.chips).toHaveLength(4);
      if (t.bubbles) expect(t.bubbles).toHaveLength(2);
      if (t.stats) {
        expect(t.stats).toHaveLength(2);
        for (const pair of t.stats) expect(pair).toHaveLength(2);
      }
    }
  });

  it("gives every theme three palettes with the listed names and dark flags", () => {
    for (const row of themeRows) {
      const theme = row.id === "blank" ? blankTheme : findTheme(row.id);
      expect(
        theme.palettes.map((p) => [p.name, p.dark]),
        row.id,
      ).toEqual(row.palettes);
    }
  });

  it("gives the fully listed palettes exactly, fields in order", () => {
    for (const { theme, palette } of listedPalettes) {
      const found =
        findTheme(theme) === blankTheme && theme !== "blank" ? undefined : findTheme(theme).palettes.find((p) => p.name === palette.name);
      expect(JSON.stringify(found), `${theme} ${String(palette.name)}`).toBe(JSON.stringify(palette));
    }
  });

  it("keeps the constructor defaults outside the listed departures", () => {
    const chipDepartures = new Set([
      "neural/Graphite",
      "fliperama/Synth",
      "fliperama/Toxic",
      "mentor/Ember",
      "fluxo/Volt",
      "sinal/Red",
      "sinal/Black",
    ]);
    for (const { theme, p } of allPalettes) {
      const key = `${theme}/${p.name}`;
      if (p.dark && !chipDepartures.has(key)) {
        expect([p.text, p.chipBg, p.chipText], key).toEqual(["#fffffe", "rgba(255,255,255,0.95)", "#14121f"]);
      }
      if (!p.dark && !chipDepartures.has(key) && p.text !== "#fffffe") expect([p.chipBg, p.chipText], key).toEqual(["#ffffff", p.text]);
    }
  });

  it("keeps every palette readable", () => {
    const problems: string[] = [];
    for (const { theme, p } of allPalettes) {
      const key = `${theme}/${p.name}`;
      const ground = groundColours(p.bg);
      const worst = (c: string) => Math.min(...ground.map((g) => contrastRatio(c, g)));
      const checks: [string, number, number][] = [
        ["title", worst(p.text), 4.5],
        ["subtitle", worst(p.sub), 3],
        ["chip", contrastRatio(p.chipText, normalizeHex(p.chipBg)), 4.5],
      ];
      // The fixed palettes are taken as given; the designed ones also keep their accent words readable.
      if (!listedKey(theme, p.name)) checks.push(["accent", worst(p.accent), 3]);
      for (const [what, ratio, min] of checks) if (ratio < min) problems.push(`${key} ${what} ${ratio.toFixed(2)}`);
    }
    // The flame-red food palette is given with near-white titles at 3.2 : 1, which still passes for
    // large text; it is kept as given.
    expect(problems).toEqual(["sabor/Tomato title 3.24", "sabor/Tomato subtitle 2.64"]);
  });

  // The sample screens write white labels on the palette's screen colour (buttons, badges, the
  // selected day). The palettes given in full keep their colours, even where the labels fade.
  it("keeps the sample screens' white labels at 3 : 1 on every designed palette's screen colour", () => {
    const faint = allPalettes
      .filter(({ p }) => contrastRatio("#ffffff", p.screen) < 3)
      .map(({ theme, p }) => `${theme}/${p.name}${listedKey(theme, p.name) ? " (given)" : ""}`);
    expect(faint).toEqual(["neural/Graphite (given)", "fluxo/Volt (given)", "blank/Violet (given)"]);
  });

  it("keeps every background within the catalogue's ranges", () => {
    const problems: string[] = [];
    for (const { theme, p } of allPalettes) {
      const bg = p.bg;
      const key = `${theme}/${p.name}`;
      const grain = bg.grain ?? 0;
      if (bg.type === "mesh" && (grain < 0.2 || grain > 0.45)) problems.push(`${key} mesh grain ${grain}`);
      if (bg.type === "solid" && (grain < 0.15 || grain > 0.3)) problems.push(`${key} solid grain ${grain}`);
      if (bg.type === "linear") {
        const angle = bg.angle ?? 0;
        const stops = bg.colors?.length ?? 0;
        if (angle < 160 || angle > 180 || stops < 2 || stops > 3) problems.push(`${key} linear ${angle} ${stops}`);
      }
      if (bg.pattern !== undefined && !["neural", "atlas", "fliperama"].includes(theme)) problems.push(`${key} pattern`);
      if (p.dark && ["natural", "white"].includes(p.finish)) problems.push(`${key} finish ${p.finish}`);
    }
    expect(problems).toEqual([]);
  });

  it("never gives two palettes of one theme the same look", () => {
    // Colour distance in 8-bit RGB between the strongest colours of two backgrounds and accents.
    const rgb = (c: string) => [1, 3, 5].map((i) => parseInt(normalizeHex(c).slice(i, i + 2), 16));
    const distance = (a: string, b: string) => Math.hypot(...rgb(a).map((v, i) => v - rgb(b)[i]!));
    const signature = (bg: Background) => (bg.type === "mesh" ? (bg.blobs?.[0]?.c ?? bg.base ?? "") : (groundColours(bg)[0] ?? ""));
    for (const t of allThemes) {
      t.palettes.forEach((a, i) =>
        t.palettes.slice(i + 1).forEach((b) => {
          const apart = Math.max(distance(signature(a.bg), signature(b.bg)), distance(a.accent, b.accent));
          expect(apart, `${t.id}: ${a.name} / ${b.name}`).toBeGreaterThan(60);
        }),
      );
    }
  });

  it("lists the eight categories in chip order", () => {
    expect(themeCategories.map(([id]) => id)).toEqual([
      "ai",
      "social",
      "entertainment",
      "music",
      "shopping",
      "travel",
      "education",
      "productivity",
    ]);
    for (const t of allThemes) expect(themeCategories.map(([id]) => id)).toContain(t.category);
  });
});

describe("copy sets", () => {
  it("hold 23 sets of five pairs, each used by a theme", () => {
    expect(Object.keys(copySets)).toHaveLength(23);
    for (const pairs of Object.values(copySets)) expect(pairs).toHaveLength(5);
    const used = new Set(themeRows.map((r) => r.copy));
    expect([...used].sort()).toEqual(Object.keys(copySets).sort());
    expect(findTheme("passeio").copy).toBe(copySets.trip);
    expect(blankTheme.copy).toBe(copySets.productivity);
  });

  it("use keys of the translation table character for character", () => {
    const keys = new Set(themeTexts.map(([english]) => english));
    const texts = [...Object.values(copySetRows).flat(2), ...fallbackCopyRow];
    expect(texts.filter((t) => !keys.has(t))).toEqual([]);
    expect(fallbackCopy).toEqual(["Your app in the *spotlight*", "Show what makes your experience special."]);
  });

  it("use translation keys for every translated theme text", () => {
    const keys = new Set(themeTexts.map(([english]) => english));
    const texts = themes.flatMap((t) => [
      t.name,
      ...t.palettes.map((p) => p.name),
      ...(t.chips ?? []),
      ...(t.bubbles ?? []),
      ...(t.stats ?? []).flat(),
    ]);
    const fixed = [
      "Aurora",
      "Neural",
      "Pulse",
      "Cinema",
      "Stream",
      "Voyage",
      "Atlas",
      "Campus",
      "Mentor",
      "Bubble",
      "Volume",
      "Magenta",
      "Neon",
      "Coral",
      "Synth",
      "Blush",
      "Matcha",
      "Holo",
      "Volt",
      "Offline",
      "downloads",
      "Hi-fi",
      "shows",
      "GPS",
      "5 min",
      "4K",
      "24/7",
      "1:1",
      "2 min",
      "10 min",
      "24h",
      "Flashcards",
      "Quizzes",
      "Podcasts",
      "¿Qué tal? 👋",
    ];
    expect([...new Set(texts.filter((t) => !keys.has(t) && !fixed.includes(t)))]).toEqual([]);
  });
});

describe("the catalogues in each language", () => {
  // The page stores the other language: the generator builds in the language asked for.
  it.each([
    [
      "pt",
      "en",
      {
        bubble: "Bolha",
        sinal: "Sinal",
        idioma: "Idioma",
        aurora: ["Seu _assistente_\nde *bolso*", "Pergunte o que quiser. Respostas na hora."],
        category: "IA e assistentes",
        fallback: "Seu app em *evidência*",
        layout: "Clássico",
        harmony: "Monocromática",
      },
    ],
    [
      "en",
      "pt",
      {
        bubble: "Bubble",
        sinal: "Volume",
        idioma: "Phrase",
        aurora: ["Your _assistant_\nin your *pocket*", "Ask anything. Answers in an instant."],
        category: "AI and assistants",
        fallback: "Your app in the *spotlight*",
        layout: "Classic",
        harmony: "Monochromatic",
      },
    ],
  ] as const)("are built in the language asked for (%s), not the page's (%s)", async (language, stored, expected) => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => stored } });
    try {
      const generator = await import("./index");
      const asked = generator.themeCatalogue(language);
      const theme = (id: string) => generator.findTheme(id, asked);
      expect([theme("bubble").name, theme("sinal").name, theme("idioma").name, theme("aurora").name]).toEqual([
        expected.bubble,
        expected.sinal,
        expected.idioma,
        "Aurora",
      ]);
      expect(theme("aurora").copy[0]).toEqual(expected.aurora);
      expect(asked.categories[0]).toEqual(["ai", expected.category]);
      expect(generator.copyCatalogue(language).fallback[0]).toBe(expected.fallback);
      expect(generator.layoutCatalogue(language).banner[0]!.name).toBe(expected.layout);
      expect(generator.colorHarmonies(language)[0]!.name).toBe(expected.harmony);
    } finally {
      vi.unstubAllGlobals();
      vi.resetModules();
    }
  });
});
