import { describe, expect, it } from "vitest";
import { titleTypographyFields, type TitleTypography } from "../document/scene/layers";
import { translatorFor } from "../foundation/i18n";
import { newId } from "./ids";
import { chipBadge, deviceLayer, placeDevice, sampleScreenRef, statBadge, titleLayer, type LayoutContext } from "./layers";
import { findTheme, themeCatalogue, type Theme } from "./themes";

const catalogue = themeCatalogue("en");
const blankTheme = catalogue.blank;

function context(theme: Theme | string, height: number, palette = 0, model = "iphone"): LayoutContext {
  const t = typeof theme === "string" ? findTheme(theme, catalogue) : theme;
  return { theme: t, palette: t.palettes[palette]!, model, height, newId, translate: translatorFor("en").translate };
}

describe("sampleScreenRef", () => {
  it("cycles the theme's screens and is empty for the blank theme", () => {
    const aurora = findTheme("aurora", catalogue);
    expect(sampleScreenRef(aurora, aurora.palettes[0]!, 5)).toBe("ph:chat:#8b6dff:d");
    expect(sampleScreenRef(aurora, aurora.palettes[0]!, 2)).toBe("ph:progress:#8b6dff:d");
    for (const i of [0, 3, 7]) expect(sampleScreenRef(blankTheme, blankTheme.palettes[1]!, i)).toBe("");
    const light = findTheme("bubble", catalogue);
    expect(sampleScreenRef(light, light.palettes[0]!, 0)).toMatch(/^ph:feed:#[0-9a-f]{6}:l$/);
  });
});

describe("layer constructors", () => {
  it("write the theme's typography and the palette's colours", () => {
    const c = context("aurora", 2173);
    const title = titleLayer(c, "Hi", { y: 10 });
    expect(title).toMatchObject({
      type: "text",
      role: "title",
      font: "Bricolage Grotesque Variable",
      weight: 700,
      upper: false,
      color: "#fffffe",
      accent: "#c4b5fd",
      accentFont: "Instrument Serif",
      accentScale: 1.12,
      align: "center",
      y: 10,
    });
    expect(titleLayer(context("neural", 2173), "Hi")).not.toHaveProperty("accentFont");
    expect(titleLayer(context("cinema", 2173), "Hi").upper).toBe(true);
  });

  it("give a title every field of the typography its theme sets", () => {
    const typography: Required<TitleTypography> = {
      font: "Syne",
      weight: 600,
      size: 90,
      lh: 1.3,
      ls: 0.05,
      upper: true,
      accentFont: "Fraunces",
      accentScale: 1.3,
    };
    const title = titleLayer(context({ ...findTheme("neural", catalogue), ...typography }, 2173), "Hi");
    expect(Object.fromEntries(titleTypographyFields.map((field) => [field, title[field]]))).toEqual(typography);
  });

  it("give generated chips no icon", () => {
    expect(chipBadge(context("aurora", 2173), "Free", undefined, 1, 2)).not.toHaveProperty("icon");
  });

  it("colour the stat number by the screen only when it reads on the chip", () => {
    expect(statBadge(context("neural", 2173, 0), "3x", "faster", 0, 0).accent).toBe("#04211d");
    expect(statBadge(context("aurora", 2173, 0), "3x", "faster", 0, 0).accent).toBe("#8b6dff");
  });

  it("never make the document's device wider than 860", () => {
    expect(deviceLayer(context("aurora", 2173, 0, "ipad"), "", { fh: 1.5 }).w).toBe(860);
    expect(deviceLayer(context("aurora", 2173), "", { fh: 0.79821 }).w).toBe(801);
  });

  it("place a landscape iPad by the inverse aspect", () => {
    const d = placeDevice(context("aurora", 563), "ipad", "", 0.5, 0.5, 0.7, 0.76, { land: true });
    expect(d.w).toBe(571);
    expect([d.x, d.y, d.land]).toEqual([500, 282, true]);
  });

  it("give computer models a silver finish", () => {
    expect(placeDevice(context("aurora", 563), "laptop", "", 0.5, 0.5, 0.5, 0.5).finish).toBe("silver");
    expect(placeDevice(context("aurora", 563), "iphone", "", 0.5, 0.5, 0.5, 0.5).finish).toBe("black");
  });
});
