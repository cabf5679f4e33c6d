import { beforeAll, describe, expect, it } from "vitest";
import { build } from "vite";
import { readFileSync } from "node:fs";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { REPOSITORY } from "../support/staticServer";
import { openPage } from "./harness";

// The bridge module itself, bundled for the page, so that the test drives the real code.
let bridgeScript = "";

beforeAll(async () => {
  const outDir = mkdtempSync(join(tmpdir(), "quillary-bridge-"));
  await build({
    configFile: false,
    logLevel: "silent",
    build: {
      outDir,
      lib: { entry: join(REPOSITORY, "ui/bridge/index.ts"), name: "bridgeUnderTest", formats: ["iife"], fileName: () => "bridge.js" },
    },
  });
  bridgeScript = readFileSync(join(outDir, "bridge.js"), "utf8");
});

describe("the page in a plain browser", () => {
  it("mounts without the shell", async () => {
    const { page, close } = await openPage("dist", "/");
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
    expect(await page.evaluate(() => "__quillary" in window)).toBe(false);
    expect(errors).toEqual([]);
    await close();
  });

  it("saveOrDownload downloads under the given name, and host calls reject", async () => {
    const { page, close } = await openPage("dist", "/");
    await page.addScriptTag({ content: bridgeScript });
    const download = page.waitForEvent("download");
    const settled = await page.evaluate(async () => {
      const bridge = (window as unknown as { bridgeUnderTest: typeof import("../../ui/bridge") }).bridgeUnderTest;
      await bridge.saveOrDownload(new Blob([new Uint8Array([137, 80, 78, 71])]), "Screenshot-01-en.PNG", "Save image");
      const rejected = await bridge.invokeHost("ai_status").then(
        () => "resolved",
        (error: unknown) => (error instanceof Error ? error.name : typeof error),
      );
      return { shell: bridge.isDesktopShell(), rejected };
    });
    expect(settled).toEqual({ shell: false, rejected: "TypeError" });
    const file = await download;
    expect(file.suggestedFilename()).toBe("Screenshot-01-en.PNG");
    const path = await file.path();
    expect([...readFileSync(path)]).toEqual([137, 80, 78, 71]);
    await close();
  });
});
