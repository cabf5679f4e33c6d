import { afterEach, describe, expect, it, vi } from "vitest";
import { mergeOrder } from "../../foundation/texts";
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

  it("are drawn in Portuguese, with numbers grouped the Brazilian way", async () => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => "pt" } });
    const { drawSampleScreen } = await import("./index");
    const { RecordingContext } = await import("../../../tests/support/recordingContext");
    const texts = (ref: string, W: number, H: number): string[] => {
      const rec = new RecordingContext();
      drawSampleScreen(rec, ref, W, H);
      return rec.texts();
    };
    expect(texts("ph:stats", 390, 844)).toContain("R$ 12.480");
    expect(texts("ph:quiz", 390, 844)).toEqual(expect.arrayContaining(["Camberra", "Sydney", "Perth"]));
    expect(texts("ph:progress", 390, 844)).toEqual(expect.arrayContaining(["S", "T", "Q", "D"]));
    expect(texts("ph:game", 390, 844)).toContain("3.120");
    expect(texts("ph:stats", 960, 600)).toContain("1.284");
  });
});
