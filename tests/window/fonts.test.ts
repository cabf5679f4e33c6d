import { existsSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { FACE_TABLE, loadAllFaces } from "../support/fontProbe";
import { webKitTarget } from "../support/inPage";
import { AUTOMATION_BINARY, openWebKitPage, startApp, type DrivenPage } from "./harness";

// The style sheet's faces in WebKitGTK: every face loads from the page's own files, in the
// application window under its content security policy (which refuses data: fonts) and in
// the engine's reference browser serving the built folder.

// In the page: the first source of each face rule, as the page resolved it (pages served by
// the application's own scheme leave no resource timing entries to read), and the colour tokens.
const sheetFacts = () => {
  const style = getComputedStyle(document.documentElement);
  return {
    files: [...document.styleSheets]
      .flatMap((sheet) => [...sheet.cssRules])
      .filter((rule): rule is CSSFontFaceRule => rule instanceof CSSFontFaceRule)
      .map((rule) => {
        const url = new URL(/url\(["']?([^"')]+)/.exec(rule.style.getPropertyValue("src"))![1]!, rule.parentStyleSheet!.href!);
        return (url.origin === location.origin ? "" : url.origin) + url.pathname;
      }),
    bg: style.getPropertyValue("--bg").trim(),
    colorScheme: style.colorScheme,
  };
};

interface Loaded {
  faces: string[];
  files: string[];
  bg: string;
  colorScheme: string;
}

const targets: ReadonlyArray<readonly [string, () => Promise<DrivenPage>, boolean]> = [
  ["the application window", () => startApp(), existsSync(AUTOMATION_BINARY)],
  ["the reference browser", () => openWebKitPage("dist", "/"), existsSync("dist/index.html")],
];

describe.each(targets)("fonts in %s", (_, open, available) => {
  it.skipIf(!available)("loads all 36 faces from the page's own woff2 files", async () => {
    const page = await open();
    try {
      const probes = webKitTarget(page);
      const faces = await probes.run(loadAllFaces, undefined);
      const loaded: Loaded = {
        faces: faces.map((face) => [face.family, face.weight, face.style, face.status].join(" / ")),
        ...(await probes.run(sheetFacts, undefined)),
      };
      expect(loaded.faces).toEqual(
        FACE_TABLE.flatMap(([family, weight, style, n]) => Array<string>(n).fill(`${family} / ${weight} / ${style} / loaded`)),
      );
      expect(loaded.files).toHaveLength(36);
      expect(loaded.files.filter((path) => !/^\/assets\/[\w-]+\.woff2$/.test(path))).toEqual([]);
      expect([loaded.bg, loaded.colorScheme]).toEqual(["#09090c", "dark"]);
    } finally {
      await page.close();
    }
  });
});
