import { afterEach, describe, expect, it, vi } from "vitest";
import { mergeOrder } from "../../foundation/texts";
import { RecordingContext } from "../../../tests/support/recordingContext";
import { createRenderEnv } from "../env";
import { drawSampleScreen } from "./index";
import { screenKeys } from "./texts";

// The screens' texts are keys of the translation tables; a key that is missing from them would
// silently stay English in Portuguese.

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("sample screen texts", () => {
  it("are all keys of the translation tables, as are the device and finish names", () => {
    const english = new Set(mergeOrder.flatMap((table) => table.map(([en]) => en)));
    const names = ["Android Tablet", "Frameless", "Laptop", "Browser", "Black", "Silver", "Titanium", "Blue", "White"];
    expect([...Object.values(screenKeys), ...names].filter((key) => !english.has(key))).toEqual([]);
  });

  it("are drawn in Portuguese, with numbers grouped the Brazilian way", () => {
    const env = createRenderEnv({ language: "pt" });
    const texts = (ref: string, W: number, H: number): string[] => {
      const rec = new RecordingContext();
      drawSampleScreen(rec, env, ref, W, H);
      return rec.texts();
    };
    expect(texts("ph:stats", 390, 844)).toContain("R$ 12.480");
    expect(texts("ph:quiz", 390, 844)).toEqual(expect.arrayContaining(["Camberra", "Sydney", "Perth"]));
    expect(texts("ph:progress", 390, 844)).toEqual(expect.arrayContaining(["S", "T", "Q", "D"]));
    expect(texts("ph:game", 390, 844)).toContain("3.120");
    expect(texts("ph:stats", 960, 600)).toContain("1.284");
  });

  // A page that stores one language may draw for another (a worker, an export, a test page):
  // the screens follow the environment they are drawn in.
  it.each([
    ["en", "pt", ["$12,480", "3,120", "Your screenshot", "drop an image here"]],
    ["pt", "en", ["R$ 12.480", "3.120", "Sua screenshot", "arraste uma imagem aqui"]],
  ] as const)("are drawn in the environment's language (%s), not the page's (%s)", async (language, stored, expected) => {
    vi.stubGlobal("window", { localStorage: { getItem: () => stored } });
    vi.resetModules();
    const screens = await import("./index");
    const empty = await import("./empty");
    const { createRenderEnv: envOf } = await import("../env");
    const env = envOf({ language });
    const rec = new RecordingContext();
    for (const ref of ["ph:stats", "ph:game"]) screens.drawSampleScreen(rec, env, ref, 390, 844);
    empty.drawEmptyScreen(rec, env, 390, 844);
    expect(rec.texts()).toEqual(expect.arrayContaining([...expected]));
  });
});
