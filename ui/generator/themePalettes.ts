// The three palettes of every theme, index 0 first. Dark palettes keep the title text near
// white on a near-black base; light ones keep a deep text colour on a pale base. A few
// palettes depart from the constructor defaults on purpose (their chips, finish or flag);
// those departures are written out field by field.
import {
  DARK_CHIP_BG,
  DARK_CHIP_TEXT,
  darkPalette,
  lightPalette,
  linearBackground as linear,
  meshBackground as mesh,
  solidBackground as solid,
  type BlobTuple,
  type NamedPalette,
} from "./palettes";

// Palette names shown as written in every language.
const fixedNames = new Set(["Magenta", "Neon", "Coral", "Synth", "Blush", "Matcha", "Holo", "Volt"]);

function label(name: string, translate: (key: string) => string): string {
  return fixedNames.has(name) ? name : translate(name);
}

// The usual three-blob mesh of the dark palettes: a main colour top left, a glow on the right
// and a softer third colour at the bottom.
function glowMesh(base: string, main: string, glow: string, low: string, lowAlpha = 0.5, grain = 0.35) {
  const blobs: BlobTuple[] = [
    [0.15, 0.1, 0.9, main],
    [0.95, 0.55, 0.75, glow, 0.8],
    [0.25, 1, 0.8, low, lowAlpha],
  ];
  return mesh(base, blobs, grain);
}

function dark(name: string, ...rest: Parameters<typeof darkPalette> extends [string, ...infer R] ? R : never): NamedPalette {
  return darkPalette(name, ...rest);
}

function light(name: string, ...rest: Parameters<typeof lightPalette> extends [string, ...infer R] ? R : never): NamedPalette {
  return lightPalette(name, ...rest);
}

// Light palettes whose title text is near white on a strong colour: their chips take the
// white chip of the dark palettes, since a white chip under near-white text would be unreadable.
function boldLight(
  name: string,
  bg: Parameters<typeof lightPalette>[1],
  sub: string,
  accent: string,
  screen: string,
  finish: string,
): NamedPalette {
  return { ...light(name, bg, "#fffffe", sub, accent, screen, finish), chipBg: DARK_CHIP_BG, chipText: DARK_CHIP_TEXT };
}

/** Every theme's palettes by theme id, the names in the language of `translate`. */
export function buildThemePalettes(translate: (key: string) => string): Record<string, NamedPalette[]> {
  const named = (palettes: NamedPalette[]) => palettes.map((palette) => ({ ...palette, name: label(palette.name, translate) }));
  return Object.fromEntries(Object.entries(paletteTable()).map(([id, palettes]) => [id, named(palettes)]));
}

// The palettes with their names untranslated.
function paletteTable(): Record<string, NamedPalette[]> {
  return {
    blank: [
      darkPalette("Dark", linear(["#14141c", "#1d1d2a"], 170, 0.2), "#9db4ff", "#a3a3ad", "#6e8bff"),
      lightPalette("Light", solid("#f4f4f6", 0.15), "#111114", "#666670", "#2f5bff", "#2f5bff"),
      darkPalette("Violet", linear(["#3a1f9e", "#6d4aff"], 165, 0.25), "#ffe08a", "#dcd6ff", "#ffe08a"),
    ],
    aurora: [
      dark("Violet", glowMesh("#07061a", "#6d4aff", "#2b6bff", "#c04bff", 0.6), "#c4b5fd", "#c9c6e8", "#8b6dff"),
      dark("Ocean", glowMesh("#03121c", "#0c6fbd", "#0f8f86", "#2b4bff", 0.6), "#7dd3fc", "#b9d4e4", "#1597ef"),
      dark("Ember", glowMesh("#1a0805", "#c2410c", "#d61f4f", "#e08a1a", 0.55), "#ffc58a", "#e8c9bb", "#ff5a29"),
    ],
    neural: [
      {
        ...dark("Graphite", { ...solid("#0b0d12", 0.3), pattern: "grid" }, "#5eead4", "#9aa6b8", "#5eead4"),
        chipBg: "#5eead4",
        chipText: "#04211d",
      },
      dark("Indigo", linear(["#111235", "#23206b"], 165, 0.25), "#a5b4fc", "#b3b6dc", "#6366f1"),
      light("Mist", { ...solid("#eef1f5", 0.2), pattern: "dots" }, "#101623", "#526075", "#0d8f7e", "#12a695"),
    ],
    pulse: [
      dark("Pink", glowMesh("#1c0614", "#c41d6f", "#8b2cf5", "#e6395e", 0.55), "#ff8cc6", "#f0c4da", "#ff3d8b"),
      dark("Blue", glowMesh("#050c24", "#1f5eff", "#0a7fd1", "#6b3dff", 0.55), "#8fc1ff", "#c1cdec", "#2f6bff"),
      dark("Mint", glowMesh("#03180f", "#0d7a57", "#0e8585", "#2f9a44", 0.5), "#7cf5c4", "#bfe3d4", "#16a777"),
    ],
    bubble: [
      light("Cream", linear(["#fff4e0", "#ffe9c7"], 170, 0.2), "#2a1a0a", "#6f5640", "#c2410c", "#f06500"),
      light("Sky", linear(["#e3f2ff", "#c6e4ff"], 170, 0.2), "#0b2545", "#3d5a80", "#1a62c9", "#2f8fff"),
      light("Lavender", linear(["#f1ecff", "#e0d6ff"], 165, 0.2), "#1f1147", "#5a4c86", "#6d28d9", "#8b5cf6"),
    ],
    cinema: [
      dark("Night", solid("#0a0a0c", 0.3), "#ff4d4d", "#a8a8b3", "#e50914"),
      dark("Gold", linear(["#17120a", "#2a1f0c"], 170, 0.3), "#f5c451", "#d8c8a0", "#b88b14"),
      light("Paper", solid("#f3efe6", 0.25), "#141210", "#5c554b", "#b3101c", "#c1121f", "black"),
    ],
    stream: [
      dark("Midnight", glowMesh("#050818", "#1d2b8f", "#5b21b6", "#0e4da4", 0.5), "#a5b8ff", "#bcc3e0", "#4f6bff"),
      dark("Magenta", glowMesh("#1a0418", "#a3106f", "#c81d7e", "#6d1ac9", 0.5), "#ff8ad8", "#ecc3e0", "#e0218a"),
      dark("Emerald", glowMesh("#021611", "#067a5b", "#0b7f5a", "#0b6b8a", 0.5), "#6ee7b7", "#b4dccb", "#0ea674"),
    ],
    vinyl: [
      dark("Neon", solid("#0b0614", 0.3), "#ff4fd8", "#c8b8e0", "#b026ff"),
      dark("Orange", linear(["#1c0d04", "#3a1604"], 165, 0.25), "#ffa54d", "#e6c6a8", "#eb7000"),
      light("White", solid("#f7f7f5", 0.15), "#111111", "#5a5a5a", "#c2410c", "#e4572e", "black"),
    ],
    wave: [
      dark("Green", glowMesh("#04140a", "#128a3e", "#0f8a4a", "#0e7c66", 0.5), "#7ef29d", "#bde0c7", "#1aa74c"),
      dark("Blue", glowMesh("#040b1e", "#1545c4", "#1273d6", "#3b2fc9", 0.5), "#8cc8ff", "#bfcbe6", "#2d7dff"),
      dark("Ruby", glowMesh("#1a040a", "#a3103a", "#c81e55", "#7a1fa2", 0.5), "#ff8fae", "#ecc0cc", "#e0245e"),
    ],
    market: [
      light("Coral", linear(["#ffe8e1", "#fff6f2"], 170, 0.2), "#3a0f05", "#7a4a3e", "#d63a1f", "#ff5a36"),
      light("Lime", linear(["#f0fbd8", "#fbfff0"], 170, 0.2), "#1c2a06", "#4f5e33", "#4d7c0f", "#669e11"),
      light("Sky", linear(["#e1f3ff", "#f6fbff"], 170, 0.2), "#062a44", "#3b5d75", "#0369a1", "#0d9edf"),
    ],
    flash: [
      light("Yellow", solid("#ffd60a", 0.15), "#111111", "#3d3500", "#c1121f", "#ff5a1f", "black"),
      dark("Black", solid("#0b0b0b", 0.2), "#ffd60a", "#b5b5b5", "#ad9000"),
      dark("Red", linear(["#c1121f", "#8a0b13"], 170, 0.2), "#ffd60a", "#ffd1d1", "#e63946"),
    ],
    voyage: [
      dark("Day", glowMesh("#041a33", "#0b63bd", "#1273b8", "#0f7f7a", 0.5), "#ffd27a", "#c2d6ea", "#1e88e5"),
      dark("Sunset", glowMesh("#1c0a12", "#b23c0b", "#c0246a", "#7c3aed", 0.5), "#ffc285", "#efcbc0", "#f46806"),
      dark("Woodland", glowMesh("#07140b", "#2f6b2a", "#1b5e4a", "#8a6d1f", 0.5), "#c8e6a0", "#c4d6bd", "#4c9a2a"),
    ],
    atlas: [
      light("Map", { ...solid("#eaf2ec", 0.2), pattern: "grid" }, "#0f2a1c", "#4a6356", "#0b7a4b", "#16a34a"),
      dark("Night", { ...solid("#0a1020", 0.3), pattern: "grid" }, "#5ec8ff", "#9fb0c9", "#089ee1"),
      light("Sand", linear(["#f6ead6", "#efdcbc"], 170, 0.2), "#2b1d0c", "#6b563a", "#a14a08", "#d97706"),
    ],
    campus: [
      light("Paper", solid("#f8f5ee", 0.2), "#1b1b2f", "#55556a", "#3b5bdb", "#4263eb"),
      dark("Chalkboard", solid("#1f3a32", 0.3), "#ffe58a", "#cfe0d8", "#2f9e7a"),
      light("Peach", linear(["#ffe6d5", "#fff4ec"], 170, 0.2), "#3d1a0a", "#7a5544", "#c2410c", "#f76707"),
    ],
    spark: [
      light("Green", linear(["#dcfce7", "#f3fff7"], 170, 0.2), "#052e16", "#3f5f4a", "#15803d", "#1dab52"),
      dark("Purple", glowMesh("#12062a", "#6d28d9", "#9a1ba6", "#4338ca", 0.5), "#d8b4fe", "#d3c6ec", "#8b5cf6"),
      light("Sun", linear(["#fff3c4", "#fffbe8"], 170, 0.2), "#3a2a00", "#6e5b26", "#c2410c", "#c57f08"),
    ],
    focus: [
      light("White", solid("#ffffff", 0.15), "#0f0f12", "#5f5f6b", "#2f5bff", "#2f5bff"),
      dark("Charcoal", solid("#16171b", 0.25), "#8fb3ff", "#a7a9b4", "#5b7cff"),
      light("Sage green", solid("#e7eee5", 0.2), "#18261b", "#52624f", "#3f7a4f", "#5a9367"),
    ],
    ledger: [
      dark("Navy", linear(["#0a1630", "#112451"], 165, 0.25), "#7fb2ff", "#aebbd6", "#3b82f6"),
      dark("Forest", linear(["#061a12", "#0d2e20"], 165, 0.25), "#6ee7a8", "#b0cfc0", "#0ea674"),
      light("Gray", solid("#f1f2f4", 0.15), "#15181d", "#5b616b", "#0f62fe", "#0f62fe"),
    ],
    flerte: [
      light("Peach", linear(["#ffe1d6", "#fff3ee"], 170, 0.2), "#3b0d1a", "#7a4452", "#d61a42", "#fa5d74"),
      dark("Ruby", glowMesh("#1a0409", "#9f1239", "#c81a40", "#be185d", 0.5), "#fda4af", "#efc1c9", "#f43f5e"),
      light("Lilac", linear(["#f1e6ff", "#fbf6ff"], 170, 0.2), "#2a0f45", "#62507a", "#8b2ee0", "#a855f7"),
    ],
    fliperama: [
      {
        ...dark("Synth", glowMesh("#0d0522", "#6d22e6", "#c21a8a", "#0a8fc2", 0.5, 0.4), "#ff5ecb", "#c9b8ef", "#8a3dff"),
        chipBg: "#00e5ff",
        chipText: "#0d0522",
      },
      {
        ...dark("Toxic", { ...solid("#c4ff3a", 0.15), pattern: "grid" }, "#5a2cff", "#2e3b12", "#5a2cff"),
        text: "#0d0922",
        chipBg: "#0d0922",
        chipText: "#c4ff3a",
      },
      dark("Sunset", glowMesh("#1f0a0a", "#c2441e", "#d11f4e", "#c27a00", 0.5, 0.4), "#ffc14d", "#f0c9b8", "#ff5c21"),
    ],
    estudio: [
      light("Oat", solid("#f2ebdd", 0.2), "#231c12", "#6a5f4d", "#a93c1c", "#c2562a"),
      dark("Forest", solid("#0f2419", 0.3), "#9be3b9", "#b3ccbd", "#2e9e65"),
      dark("Ink", solid("#0c0f1d", 0.3), "#9db2ff", "#a9afc7", "#4a63e7"),
    ],
    palco: [
      dark("Petrol", linear(["#042027", "#073642"], 170, 0.25), "#5eead4", "#a8c8cc", "#12a695"),
      dark("Ember", linear(["#1a0703", "#3b1106"], 170, 0.25), "#ff9a5c", "#e5c0ad", "#f4511e"),
      light("Bone", solid("#efe9df", 0.2), "#1a1713", "#605849", "#b3261e", "#b3261e", "black"),
    ],
    vitrine: [
      light("Cream", linear(["#fbf3e4", "#fffaf2"], 170, 0.2), "#2a2015", "#6b5d4b", "#92580a", "#b7791f", "natural"),
      light("Blush", linear(["#fbe4e6", "#fff5f6"], 170, 0.2), "#3a1520", "#7a5560", "#b8304f", "#d9486a", "white"),
      light("Sage", linear(["#e5ede3", "#f5f8f3"], 170, 0.2), "#1b2a1e", "#56665a", "#4b7a55", "#5f8f69"),
    ],
    sabor: [
      {
        ...light("Tomato", solid("#fb5633", 0.15), "#fffffe", "#ffe2d8", "#ffe24d", "#fb5633", "natural"),
        chipBg: DARK_CHIP_BG,
        chipText: DARK_CHIP_TEXT,
      },
      light("Cream", solid("#fff5e6", 0.15), "#2d1606", "#6e5440", "#c2410c", "#f76707", "natural"),
      light("Matcha", solid("#e3ecd1", 0.15), "#1a2a0c", "#4f5e3a", "#557a1f", "#6b8f2a", "natural"),
    ],
    trilha: [
      light("Pine", linear(["#e3efe6", "#f6faf7"], 170, 0.2), "#0d2618", "#4a6353", "#1f7a4d", "#2f855a", "natural"),
      dark("Dusk", glowMesh("#140d1f", "#5b3a8c", "#a8481f", "#2e4a7a", 0.5, 0.4), "#ffb68a", "#d3c6dc", "#df7436"),
      dark("Night", glowMesh("#050b14", "#14345c", "#1d5c4a", "#2a2060", 0.5, 0.45), "#9fd8ff", "#aebdcf", "#3b82c4"),
    ],
    idioma: [
      boldLight("Indigo", solid("#4338ca", 0.15), "#dedcff", "#ffd166", "#4f46e5", "white"),
      light("Cloud", linear(["#eef4ff", "#ffffff"], 180, 0.2), "#14213d", "#4e5d78", "#3a56d4", "#4c6ef5"),
      boldLight("Coral", solid("#cf3f2e", 0.15), "#ffe0d9", "#ffe066", "#ff5947", "white"),
    ],
    diario: [
      light("Linen", solid("#f5f0e8", 0.2), "#22201c", "#6b645a", "#9a3412", "#c2410c", "natural"),
      dark("Ink", solid("#101218", 0.3), "#f2c879", "#a9abb5", "#6b7bd6"),
      light("Sage", solid("#e6ebe1", 0.2), "#1f2a1f", "#586555", "#4d7354", "#6a8f6f", "white"),
    ],
    prisma: [
      dark("Holo", glowMesh("#0b0720", "#7c3aed", "#0b8fa8", "#d1327f", 0.55), "#f0abfc", "#cdc6ea", "#a855f7"),
      light("Day", linear(["#e9f1ff", "#fdf2ff", "#ffffff"], 170, 0.2), "#151033", "#544d73", "#7c3aed", "#8b5cf6"),
      dark("Zest", glowMesh("#141a04", "#4d6608", "#8a7300", "#0f766e", 0.5), "#e4ff5c", "#d2dbb3", "#6ca114"),
    ],
    mentor: [
      {
        ...dark("Ember", glowMesh("#1a0a04", "#a83c0d", "#c24d14", "#8a2b0c", 0.5), "#ffb07a", "#e6c7b5", "#f46806"),
        chipBg: "#f97316",
        chipText: "#1a0a04",
      },
      dark("Graphite", solid("#121316", 0.3), "#c7d2fe", "#a1a4ad", "#7783f7"),
      light("Sand", linear(["#f4ead9", "#fbf6ee"], 170, 0.2), "#2a1f12", "#6b5b45", "#a14a08", "#d97706", "natural"),
    ],
    passeio: [
      light("Sky", linear(["#5bb9ff", "#e7f5ff"], 175, 0.2), "#07253e", "#3b5d7c", "#e0481c", "#2f8fe0", "white"),
      light("Sundown", linear(["#ffd9b8", "#ffeede"], 175, 0.2), "#3a1404", "#7a4a33", "#b23a0a", "#f46806", "natural"),
      dark("Night", glowMesh("#04101f", "#0f4c81", "#1b64a8", "#5b3b99", 0.5), "#ffb36b", "#b5c6da", "#2f8fe0"),
    ],
    vidro: [
      light("Mist", linear(["#eef2f7", "#dfe6ef"], 170, 0.2), "#101828", "#506079", "#3559e0", "#4f7cff"),
      dark("Midnight", linear(["#070b16", "#111a33"], 170, 0.25), "#9ab8ff", "#a4afc6", "#5b8cff"),
      light("Peach", linear(["#ffe8dc", "#ffd7c4"], 170, 0.2), "#2e1208", "#724a3a", "#b23a0a", "#fa601e", "white"),
    ],
    brilho: [
      boldLight("Grape", solid("#6d28d9", 0.15), "#e9dcff", "#ffd43b", "#7c3aed", "white"),
      light("Sun", linear(["#fff1b8", "#fff9e0"], 170, 0.2), "#3a2800", "#6d5a24", "#b23a0a", "#cc8500"),
      boldLight("Sky", solid("#1971c2", 0.15), "#d6ecff", "#ffe066", "#2995ef", "white"),
    ],
    fluxo: [
      dark("Forest", mesh("#06140d", [[0.9, 0, 0.85, "#1f4d36", 0.8]], 0.4), "#86efac", "#aac4b5", "#34a56f"),
      {
        ...dark("Volt", mesh("#0b0b0b", [[0.9, 0, 0.85, "#3d4a10", 0.8]], 0.4), "#d4f24a", "#b4b8a4", "#a8c72a"),
        chipBg: "#d4f24a",
        chipText: "#12140a",
      },
      light("Fog", solid("#eceef0", 0.2), "#16181b", "#5b6068", "#55700f", "#7d9a1e"),
    ],
    saga: [
      dark("Dusk", linear(["#120a1c", "#2a1230", "#3d1a2a"], 170, 0.3), "#f5b979", "#cdbfd3", "#c2417a"),
      dark("Neon", solid("#07060d", 0.3), "#3df5ff", "#b8b4cc", "#ff2e88"),
      light("Bone", solid("#eee8dd", 0.2), "#191510", "#5f574b", "#8c2f1b", "#a8432a", "black"),
    ],
    dupla: [
      dark("Crimson", glowMesh("#1a0306", "#a4161a", "#c42a2d", "#6a0dad", 0.45), "#ff9e9e", "#eec2c4", "#e5383b"),
      dark("Violet", glowMesh("#0f0826", "#5b2bd6", "#7a2ee6", "#2f5bff", 0.5), "#c9b3ff", "#cfc8ec", "#7b4dff"),
      light("Blush", linear(["#ffe4ea", "#fff4f6"], 170, 0.2), "#3a0d1b", "#7a4a59", "#c2255c", "#ef5c8f"),
    ],
    sinal: [
      {
        ...light("Red", solid("#e00b0b", 0.2), "#fffffe", "#ffe3e0", "#0d0d0d", "#e00b0b", "black"),
        chipBg: "#0d0d0d",
        chipText: "#ffffff",
      },
      { ...dark("Black", solid("#0d0d0d", 0.2), "#e00b0b", "#b3b3b3", "#e00b0b"), chipBg: "#e00b0b", chipText: "#ffffff" },
      light("Paper", solid("#f2f0eb", 0.2), "#0d0d0d", "#5a5852", "#c00a0a", "#e00b0b", "black"),
    ],
  };
}
