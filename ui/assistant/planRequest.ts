import { uiLanguage } from "../foundation/i18n";
import { themeCatalogue, type Theme } from "../generator/themes";
import { iconGlyphs } from "../icon";
import type { SiteFacts } from "./analyseSite";
// The fourteen instruction lines, in order; the third names the language of the texts.
import planInstructionLines from "./planInstructions.json";

// The three texts of the plan request: the answer's JSON Schema, the system instructions and
// the user message built from what was read on the site.

export const captionSchema = {
  type: "object",
  additionalProperties: false,
  required: ["title", "subtitle"],
  properties: { title: { type: "string" }, subtitle: { type: "string" } },
} as const;

const glyphIds = Object.keys(iconGlyphs);

export const planSchema = {
  type: "object",
  additionalProperties: false,
  required: ["name", "tagline", "theme", "dark", "primary", "secondary", "slides", "banner", "tags", "icon"],
  properties: {
    name: { type: "string" },
    tagline: { type: "string" },
    theme: { type: "string", enum: themeCatalogue(uiLanguage).themes.map((theme) => theme.id) },
    dark: { type: "boolean" },
    primary: { type: "string" },
    secondary: { type: "string" },
    slides: { type: "array", items: captionSchema },
    banner: captionSchema,
    tags: { type: "array", items: { type: "string" } },
    icon: { type: "string", enum: glyphIds },
  },
};

/** The system instructions for an interface language; the texts are to be written in it when the site names none. */
export function systemPromptFor(language: "en" | "pt"): string {
  const lines = [...planInstructionLines];
  if (language === "pt") lines[2] = lines[2]!.replace("English", "Brazilian Portuguese");
  return lines.join("\n");
}

export const planSystemPrompt = systemPromptFor(uiLanguage);

/** "Name: category, font" and ", uppercase" for themes with capital titles. */
export function themeStyle(theme: Theme): string {
  const category = themeCatalogue(uiLanguage).categories.find(([id]) => id === theme.category)?.[1] ?? theme.category;
  return `${theme.name}: ${category}, ${theme.font.replace(" Variable", "")}${theme.upper ? ", uppercase" : ""}`;
}

/** The user message: the site's facts, the themes and the icon shapes, as compact JSON. */
export function planPrompt(facts: SiteFacts): string {
  return JSON.stringify({
    language: facts.lang,
    url: facts.url,
    name: facts.name,
    title: facts.title,
    description: facts.description,
    headings: facts.headings,
    text: facts.text,
    colors: facts.colors,
    themes: themeCatalogue(uiLanguage).themes.map((theme) => ({ id: theme.id, style: themeStyle(theme) })),
    shapes: Object.entries(iconGlyphs).map(([id, glyph]) => `${id} (${glyph.label})`),
  });
}
