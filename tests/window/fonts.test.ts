import { existsSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { AUTOMATION_BINARY, openWebKitPage, startApp, type DrivenPage } from "./harness";

// The style sheet's faces in WebKitGTK: every face loads from the page's own files, in the
// application window under its content security policy (which refuses data: fonts) and in
// the engine's reference browser serving the built folder.

const LOAD_ALL = `
  const done = arguments[arguments.length - 1];
  const faces = [...document.fonts];
  Promise.all(faces.map((face) => face.load().catch(() => face))).then(() => {
    const style = getComputedStyle(document.documentElement);
    done({
      faces: faces.map((face) => [face.family.replace(/^"|"$/g, ""), face.weight, face.style, face.status].join(" / ")),
      // The first source of each face rule, as the page resolved it. (Pages served by the
      // application's own scheme leave no resource timing entries to read.)
      files: [...document.styleSheets]
        .flatMap((sheet) => [...sheet.cssRules])
        .filter((rule) => rule instanceof CSSFontFaceRule)
        .map((rule) => {
          const url = new URL(/url\\(["']?([^"')]+)/.exec(rule.style.getPropertyValue("src"))[1], rule.parentStyleSheet.href);
          return (url.origin === location.origin ? "" : url.origin) + url.pathname;
        }),
      bg: style.getPropertyValue("--bg").trim(),
      colorScheme: style.colorScheme,
    });
  });`;

interface Loaded {
  faces: string[];
  files: string[];
  bg: string;
  colorScheme: string;
}

// family, weight descriptor, style, number of face rules.
const expected: ReadonlyArray<readonly [string, string, string, number]> = [
  ["Inter Variable", "100 900", "normal", 7],
  ["Plus Jakarta Sans Variable", "200 800", "normal", 4],
  ["Bricolage Grotesque Variable", "200 800", "normal", 3],
  ["Space Grotesk Variable", "300 700", "normal", 3],
  ["Outfit Variable", "100 900", "normal", 2],
  ["Fraunces Variable", "100 900", "normal", 3],
  ["Instrument Serif", "400", "normal", 1],
  ["Instrument Serif", "400", "italic", 1],
  ["DM Serif Display", "400", "normal", 1],
  ["DM Serif Display", "400", "italic", 1],
  ["Anton", "400", "normal", 1],
  ["Archivo Black", "400", "normal", 1],
  ["Inter Tight", "700", "normal", 1],
  ["Syne", "800", "normal", 1],
  ["Fredoka", "700", "normal", 1],
  ["Rubik", "800", "normal", 1],
  ["Nunito", "500", "normal", 1],
  ["Nunito", "700", "normal", 1],
  ["Nunito", "900", "normal", 1],
  ["Caveat", "700", "normal", 1],
];

const targets: ReadonlyArray<readonly [string, () => Promise<DrivenPage>, boolean]> = [
  ["the application window", () => startApp(), existsSync(AUTOMATION_BINARY)],
  ["the reference browser", () => openWebKitPage("dist", "/"), existsSync("dist/index.html")],
];

describe.each(targets)("fonts in %s", (_, open, available) => {
  it.skipIf(!available)("loads all 36 faces from the page's own woff2 files", async () => {
    const page = await open();
    try {
      const loaded = await page.executeAsync<Loaded>(LOAD_ALL);
      expect(loaded.faces).toEqual(
        expected.flatMap(([family, weight, style, n]) => Array<string>(n).fill(`${family} / ${weight} / ${style} / loaded`)),
      );
      expect(loaded.files).toHaveLength(36);
      expect(loaded.files.filter((path) => !/^\/assets\/[\w-]+\.woff2$/.test(path))).toEqual([]);
      expect([loaded.bg, loaded.colorScheme]).toEqual(["#09090c", "dark"]);
    } finally {
      await page.close();
    }
  });
});
