import { translate } from "../foundation/i18n";
import { deepFreeze } from "./settings";

// The foreground glyphs, in the order of the editor's grid and of the ids offered to the
// assistant. Each is SVG path data on a 24 × 24 grid, filled as one path under the even-odd rule.

export interface IconGlyph {
  /** Display name in the interface language. */
  label: string;
  /** Path data on a 24 × 24 grid, origin top left. */
  d: string;
}

// "Play" stays English: it reads the same in both languages.
const rows = {
  sparkle: { label: "Sparkle", translated: true, d: "M12 2l2.4 7.6L22 12l-7.6 2.4L12 22l-2.4-7.6L2 12l7.6-2.4z" },
  bolt: { label: "Bolt", translated: true, d: "M13.5 2L4 13.5h6.2L9 22l10-12.2h-6.4z" },
  star: { label: "Star", translated: true, d: "M12 2l2.9 6.3 6.9.8-5.1 4.7 1.4 6.8L12 17.2l-6.1 3.4 1.4-6.8L2.2 9.1l6.9-.8z" },
  heart: { label: "Heart", translated: true, d: "M12 21s-9-5.6-9-11.6A4.9 4.9 0 0 1 12 6.6a4.9 4.9 0 0 1 9 2.8C21 15.4 12 21 12 21z" },
  check: { label: "Done", translated: true, d: "M9.5 18.6L3 12.1l2.8-2.8 3.7 3.7L18.2 4.3 21 7.1z" },
  play: { label: "Play", translated: false, d: "M7 3.6v16.8a1 1 0 0 0 1.5.9l13.4-8.4a1 1 0 0 0 0-1.8L8.5 2.7a1 1 0 0 0-1.5.9z" },
  home: { label: "Home", translated: true, d: "M12 2.6l9.5 8.4H19v10h-5v-6h-4v6H5V11H2.5z" },
  pin: {
    label: "Place",
    translated: true,
    d: "M12 2a7.5 7.5 0 0 0-7.5 7.5C4.500 15 12 22 12 22s7.5-7 7.5-12.5A7.5 7.500 0 0 0 12 2zM12 6.700a2.800 2.800 0 1 1 0 5.600 2.800 2.800 0 0 1 0-5.600z",
  },
  plane: { label: "Plane", translated: true, d: "M22 2L2 9.6l7.4 2.7zM11 13.800V21l3.300-4.500 4.700 2.500L22 2z" },
  mountain: {
    label: "Mountain",
    translated: true,
    d: "M1.500 20L9 6.500l4.200 7.300 2.300-3.300L22.500 20zM18 3.500a2.200 2.200 0 1 1 0 4.400 2.200 2.200 0 0 1 0-4.400z",
  },
  sun: {
    label: "Sun",
    translated: true,
    d: "M12 7a5 5 0 1 0 0 10 5 5 0 0 0 0-10zM11 1h2v3.500h-2zM11 19.500h2V23h-2zM1 11h3.500v2H1zM19.500 11H23v2h-3.500zM3.500 4.900l1.400-1.400 2.500 2.500-1.400 1.400zM16.600 18l1.400-1.400 2.500 2.500-1.400 1.400zM19.100 3.500l1.400 1.400L18 7.400 16.600 6zM6 16.600L7.400 18l-2.500 2.500-1.400-1.400z",
  },
  moon: { label: "Moon", translated: true, d: "M20.500 14.800A8.800 8.800 0 0 1 9.200 3.500a9 9 0 1 0 11.300 11.300z" },
  cloud: {
    label: "Cloud",
    translated: true,
    d: "M7 19.500a5 5 0 0 1-.700-9.950A6.200 6.200 0 0 1 18.300 10.300 4.650 4.650 0 0 1 17.500 19.500z",
  },
  drop: { label: "Drop", translated: true, d: "M12 2s7 7.600 7 12.500a7 7 0 0 1-14 0C5 9.600 12 2 12 2z" },
  flame: {
    label: "Flame",
    translated: true,
    d: "M12.500 2c.800 4.200 6 6.200 6 12.200a6.500 6.500 0 0 1-13 0c0-2.200 1-3.900 2.200-5 .300 2 1.100 3.200 2.200 3.300C9.400 9.200 10.200 5 12.500 2z",
  },
  leaf: {
    label: "Leaf",
    translated: true,
    d: "M20.500 3C10 3 4 8.200 4 15.200c0 1.400.300 2.700.800 3.800L3 20.800 4.400 22.200l1.800-1.800c1.200.600 2.600.900 4.100.900C17.300 21.300 21.500 14 20.500 3zM8 17c1.300-4.300 4.200-7.300 8.200-9.300-3 3-5.400 6.100-6.800 10z",
  },
  cup: {
    label: "Cup",
    translated: true,
    d: "M4 8.500h13v2h1.500a3.500 3.500 0 0 1 0 7h-2A6.500 6.500 0 0 1 4 15zM17 12.500v3h1.500a1.500 1.500 0 0 0 0-3zM3 20.500h15v2H3zM7.200 2c1 1.200 1 2.600 0 4.200h2c1-1.600 1-3 0-4.200zM11.700 2c1 1.200 1 2.600 0 4.200h2c1-1.600 1-3 0-4.200z",
  },
  bag: {
    label: "Bag",
    translated: true,
    d: "M6.500 7V6.500a5.500 5.500 0 0 1 11 0V7H21l-1.500 15h-15L3 7zM8.500 7h7v-.500a3.500 3.500 0 0 0-7 0z",
  },
  box: {
    label: "Box",
    translated: true,
    d: "M12 2l9 4.500v11L12 22l-9-4.500v-11zM12 4.200L6.300 7 12 9.800 17.700 7zM5 8.600v7.700l6 3v-7.700zM13 11.600v7.700l6-3V8.600z",
  },
  coin: {
    label: "Coins",
    translated: true,
    d: "M12 3c5 0 9 1.600 9 3.500S17 10 12 10 3 8.400 3 6.500 7 3 12 3zM3 9.700c1.600 1.500 5 2.300 9 2.300s7.400-.800 9-2.300V12c0 1.900-4 3.500-9 3.500S3 13.900 3 12zM3 15.200c1.600 1.500 5 2.300 9 2.300s7.400-.800 9-2.300v2.300c0 1.900-4 3.500-9 3.500s-9-1.600-9-3.500z",
  },
  lock: {
    label: "Padlock",
    translated: true,
    d: "M7 10V7.500a5 5 0 0 1 10 0V10h1a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2v-8a2 2 0 0 1 2-2zM9.200 10h5.600V7.500a2.800 2.800 0 0 0-5.600 0zM12 13.500a1.600 1.600 0 0 1 1 2.850V19h-2v-2.650a1.600 1.600 0 0 1 1-2.850z",
  },
  chat: {
    label: "Chat",
    translated: true,
    d: "M4.500 3h15A2.500 2.500 0 0 1 22 5.500v9a2.500 2.500 0 0 1-2.500 2.500H11l-5 4.500V17H4.500A2.500 2.500 0 0 1 2 14.500v-9A2.500 2.500 0 0 1 4.500 3z",
  },
  camera: {
    label: "Camera",
    translated: true,
    d: "M9 4L7.500 6.200H4.500A2.500 2.500 0 0 0 2 8.700v9A2.500 2.500 0 0 0 4.500 20.200h15a2.500 2.500 0 0 0 2.500-2.500v-9a2.500 2.500 0 0 0-2.500-2.500h-3L15 4zM12 9a4.200 4.200 0 1 1 0 8.400A4.200 4.200 0 0 1 12 9z",
  },
  music: {
    label: "Music",
    translated: true,
    d: "M9 4.500v9.700A3.500 3.500 0 1 0 11 17.500V8.800l8-1.800v5.200a3.500 3.500 0 1 0 2 3.300V2z",
  },
  book: {
    label: "Book",
    translated: true,
    d: "M4 4.500A2.500 2.500 0 0 1 6.500 2H20v16H6.700a1.200 1.200 0 0 0 0 2.400H20V22H6.500A2.500 2.500 0 0 1 4 19.500zM8 6h8v2H8z",
  },
  pencil: {
    label: "Pencil",
    translated: true,
    d: "M16.500 2.500l5 5L8.500 20.500 2.500 21.500l1-6zM14.200 6.200l3.600 3.600 1.300-1.300-3.600-3.600z",
  },
  clock: {
    label: "Clock",
    translated: true,
    d: "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zM11 6h2.200v5.500l4.200 2.500-1.100 1.900L11 12.700z",
  },
  bell: {
    label: "Bell",
    translated: true,
    d: "M12 2a6.500 6.500 0 0 0-6.500 6.500v4L3.500 16v1.500h17V16l-2-3.500v-4A6.500 6.500 0 0 0 12 2zM9.300 19a2.700 2.700 0 0 0 5.400 0z",
  },
  gamepad: {
    label: "Game",
    translated: true,
    d: "M7.500 6.500h9A5.500 5.500 0 0 1 22 12v2.800a3.200 3.200 0 0 1-5.800 1.900L15 15H9l-1.200 1.700A3.200 3.200 0 0 1 2 14.800V12a5.500 5.500 0 0 1 5.500-5.500zM7 9v1.500H5.500v2H7V14h2v-1.500h1.500v-2H9V9zM15.800 9.200a1.300 1.300 0 1 0 0 2.600 1.300 1.300 0 0 0 0-2.600zM18.300 11.700a1.300 1.300 0 1 0 0 2.600 1.300 1.300 0 0 0 0-2.600z",
  },
  diamond: { label: "Diamond", translated: true, d: "M12 2l8.500 10L12 22 3.500 12z" },
} as const;

export type IconGlyphId = keyof typeof rows;

/** Glyph id → label and path, in grid order; labels are translated once, when the table is built. */
export const iconGlyphs: Readonly<Record<IconGlyphId, IconGlyph>> = deepFreeze(
  Object.fromEntries(
    Object.entries(rows).map(([id, row]) => [id, { label: row.translated ? translate(row.label) : row.label, d: row.d }]),
  ) as Record<IconGlyphId, IconGlyph>,
);

/** The glyph of an id, or nothing for any other value (inherited names such as "constructor" included). */
export function glyphOf(id: unknown): IconGlyph | undefined {
  return typeof id === "string" && Object.hasOwn(iconGlyphs, id) ? iconGlyphs[id as IconGlyphId] : undefined;
}
