import { translate } from "../foundation/i18n";
import { defaultIconSettings, deepFreeze, type IconSettings } from "./settings";

// The ready-made icons of the editor's template strip and of the library's picker. Every one is
// a glyph on a top-to-bottom gradient with the same padding, shadow and gloss.

export interface IconTemplate {
  id: string;
  name: string;
  /** One of `iconCategories`, translated the same way, so the two compare equal. */
  category: string;
  /** One line shown under the name. */
  note: string;
  settings: IconSettings;
}

// Names that read the same in both languages are never looked up.
const SAME_IN_EVERY_LANGUAGE = new Set(["Social", "Solar"]);

function label(text: string): string {
  return SAME_IN_EVERY_LANGUAGE.has(text) ? text : translate(text);
}

/** The template categories in the order of the picker's chips. */
export const iconCategories: readonly string[] = deepFreeze(
  [
    "Food and drink",
    "Health and fitness",
    "Lifestyle",
    "Travel",
    "Finance",
    "Photo and video",
    "Music",
    "Productivity",
    "Education",
    "Shopping",
    "Weather",
    "Utilities",
    "Social",
    "Games",
  ].map(label),
);

/** A template: the defaults with the glyph on a gradient from `start` (top) to `end` (bottom). */
export function makeIconTemplate(
  id: string,
  name: string,
  category: string,
  note: string,
  glyph: string,
  start: string,
  end: string,
  foreground = "#ffffff",
): IconTemplate {
  const settings: IconSettings = {
    ...defaultIconSettings,
    source: "clipart",
    clipart: glyph,
    color: foreground,
    background: "gradient",
    backgroundColor: start,
    gradientColor: end,
    gradientAngle: 180,
    padding: 23,
    shadow: 28,
    gloss: 40,
  };
  return { id, name, category, note, settings };
}

// id, name, category, note, glyph, start colour, end colour, foreground colour
type Row = readonly [string, string, string, string, string, string, string, string];
const rows: readonly Row[] = [
  ["cafeina", "Caffeine", "Food and drink", "Order your coffee before you arrive", "cup", "#c98a5b", "#6b3a1f", "#fff4e6"],
  ["soneca", "Nap", "Health and fitness", "Stories and sounds for sleep", "moon", "#4b3fd6", "#140f52", "#ffe9a8"],
  ["broto", "Sprout", "Lifestyle", "Never forget to water again", "leaf", "#b9f5cf", "#3fbf7f", "#0d5c36"],
  ["cume", "Summit", "Travel", "Trails, maps and offline routes", "mountain", "#6fc3ff", "#1f6fe0", "#ffffff"],
  ["cofre", "Vault", "Finance", "A budget that balances at month end", "coin", "#1fbf7a", "#06583a", "#ffd766"],
  ["clique", "Snap", "Photo and video", "One-tap editing", "camera", "#3a4358", "#12151f", "#ffffff"],
  ["batida", "Beat", "Music", "Your playlists in the right rhythm", "music", "#ff4fb8", "#7b2cff", "#ffffff"],
  ["rabisco", "Scribble", "Productivity", "Quick notes, always at hand", "pencil", "#ffe066", "#ffab1a", "#3d2a00"],
  ["rota", "Route", "Travel", "Every trip well planned", "plane", "#39a0ff", "#1546d6", "#ffffff"],
  ["pulso", "Pulse", "Health and fitness", "Train better, rest better", "heart", "#ff5a6e", "#c4122f", "#ffffff"],
  ["chama", "Flame", "Health and fitness", "Your daily workout streak", "flame", "#ffb23d", "#ff4d1a", "#ffffff"],
  ["gota", "Drop", "Health and fitness", "Reminders to drink water", "drop", "#7fe3ff", "#1a8fe0", "#ffffff"],
  ["sacola", "Bag", "Shopping", "The deals of the day in one place", "bag", "#ffd9cf", "#ff7a5c", "#5c1a0a"],
  ["caixa", "Box", "Shopping", "Track every delivery", "box", "#5fe0c8", "#0f8f84", "#ffffff"],
  ["garoa", "Drizzle", "Weather", "Minute-by-minute forecast", "cloud", "#8fb8ff", "#3b6fe0", "#ffffff"],
  ["solar", "Solar", "Weather", "The week’s weather at a glance", "sun", "#ffd24d", "#ff8a1a", "#ffffff"],
  ["chave", "Key", "Utilities", "Every password one tap away", "lock", "#1fc9a0", "#0a6b5c", "#ffd766"],
  ["raio", "Bolt", "Utilities", "Shortcuts that save you time", "bolt", "#4d8dff", "#2a5be0", "#ffffff"],
  ["papo", "Banter", "Social", "Group chats with friends", "chat", "#5fe07a", "#16a34a", "#ffffff"],
  ["estante", "Shelf", "Education", "Read a little every day", "book", "#f6f1e6", "#e3d6bd", "#2d5bff"],
  ["feito", "Done", "Productivity", "The day’s tasks in order", "check", "#f7f7f5", "#dcdce0", "#111114"],
  ["hora", "Hour", "Productivity", "Focus in blocks of time", "clock", "#2a2a33", "#0b0b0f", "#ff5a3c"],
  ["sessao", "Showtime", "Photo and video", "Movies and shows for tonight", "play", "#ff4d5e", "#6b0f2a", "#ffffff"],
  ["fase", "Level", "Games", "Quick challenges for any time", "gamepad", "#9b6bff", "#3a1f9e", "#d9ff6b"],
];

/** The 24 templates in the order of the template strip and of the picker. */
export const iconTemplates: readonly IconTemplate[] = deepFreeze(
  rows.map(([id, name, category, note, glyph, start, end, foreground]) =>
    makeIconTemplate(id, label(name), label(category), label(note), glyph, start, end, foreground),
  ),
);

// Applying a template keeps what belongs to the project rather than to the look.
const KEPT_BY_TEMPLATES = ["platform", "size", "radius", "text", "image"] as const;

/** The record with a template applied: the template's settings, but the current platform, size, corners, text and picture. */
export function applyIconTemplate(current: IconSettings, template: IconTemplate): IconSettings {
  const next: IconSettings = { ...template.settings };
  for (const field of KEPT_BY_TEMPLATES) next[field] = current[field] as never;
  return next;
}
