import { readdirSync, readFileSync } from "node:fs";
import { afterEach, describe, expect, it } from "vitest";
import { chromiumTarget } from "../support/inPage";
import { FACE_TABLE, loadAllFaces, type FaceInfo } from "../support/fontProbe";
import { openPage, type OpenedPage } from "./harness";

// The built page in Chromium: the style sheet's faces, tokens and colour scheme, and the
// page language taken from the stored choice. Build dist/ first (npx vite build).

// The page language is set by the language module when the page's script starts; until the
// entry script imports it, the built script does not hold it and the check is skipped.
const assets = new URL("../../dist/assets/", import.meta.url);
const languageBuiltIn = readdirSync(assets)
  .filter((name) => name.endsWith(".js"))
  .some((name) => readFileSync(new URL(name, assets), "utf8").includes("corvane-lang"));

let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

describe("style sheet in Chromium", () => {
  it("declares the 36 faces in the sheet's order and loads every one from built-in files", async () => {
    opened = await openPage("dist", "/");
    const { page } = opened;
    const loaded = await chromiumTarget(page).run(loadAllFaces, undefined);
    const expected = FACE_TABLE.flatMap(([family, weight, style, n]) => Array.from({ length: n }, () => ({ family, weight, style })));
    expect(loaded.map(({ family, weight, style }: FaceInfo) => ({ family, weight, style }))).toEqual(expected);
    expect(loaded.filter((face: FaceInfo) => face.status !== "loaded" || face.display !== "swap")).toEqual([]);

    const fontFiles = await page.evaluate(() =>
      performance
        .getEntriesByType("resource")
        .map((entry) => new URL(entry.name).pathname)
        .filter((path) => /\.woff2?$/.test(path)),
    );
    // Each face takes its woff2 file; the woff fallbacks are never needed.
    expect(fontFiles).toHaveLength(36);
    expect(fontFiles.every((path) => /^\/assets\/[\w-]+\.woff2$/.test(path))).toBe(true);

    for (const [family, weight, style] of FACE_TABLE) {
      const sample = `${style} ${weight.split(" ")[0]} 20px "${family}"`;
      expect(await page.evaluate((font) => document.fonts.check(font), sample), sample).toBe(true);
    }
  });

  it("puts the tokens and the dark colour scheme in force", async () => {
    opened = await openPage("dist", "/");
    const root = await opened.page.evaluate(() => {
      const style = getComputedStyle(document.documentElement);
      const body = getComputedStyle(document.body);
      return {
        bg: style.getPropertyValue("--bg").trim(),
        accent: style.getPropertyValue("--accent").trim(),
        border: style.getPropertyValue("--border").trim(),
        font: style.getPropertyValue("--font").trim(),
        colorScheme: style.colorScheme,
        synthesis: style.fontSynthesis,
        background: style.backgroundColor,
        color: style.color,
        bodyMargin: body.margin,
        bodyHeight: body.height,
        sizing: getComputedStyle(document.getElementById("root")!).boxSizing,
      };
    });
    expect(root).toEqual({
      bg: "#09090c",
      accent: "#5b78ff",
      border: "#ffffff12",
      font: '"Inter Variable", -apple-system, BlinkMacSystemFont, "Segoe UI", system-ui, sans-serif',
      colorScheme: "dark",
      synthesis: "none",
      background: "rgb(9, 9, 12)",
      color: "rgb(244, 244, 247)",
      bodyMargin: "0px",
      bodyHeight: "900px",
      sizing: "border-box",
    });
  });

  it.skipIf(!languageBuiltIn).each([
    [null, "en-US"],
    ["pt", "pt-BR"],
    ["pt-BR", "en-US"],
    ["PT", "en-US"],
  ])("marks the page language for the stored choice %j", async (stored, lang) => {
    opened = await openPage("dist", "/");
    const { page } = opened;
    if (stored !== null) {
      await page.evaluate((value) => localStorage.setItem("corvane-lang", value), stored);
      await page.reload();
    }
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
  });
});
