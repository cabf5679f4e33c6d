import { describe, expect, it } from "vitest";
import { exportFailureNotice, exportMockup, type MockupExportEnvironment } from "./mockupExport";
import { defaultMockupProject } from "./mockupProject";

// Drawing and encoding need an engine (see the browser and window tests); here: what a failure
// becomes, and that nothing is saved then.

function environment(overrides: Partial<MockupExportEnvironment>): MockupExportEnvironment & { saved: string[] } {
  const saved: string[] = [];
  return {
    saved,
    prepare: async () => {},
    createCanvas: () => null,
    save: async (_blob, name) => void saved.push(name),
    ...overrides,
  };
}

describe("a failing export", () => {
  it.each([
    ["no canvas", environment({})],
    [
      "a canvas without a drawing context",
      environment({ createCanvas: () => ({ width: 1, height: 1, getContext: () => null }) as unknown as OffscreenCanvas }),
    ],
  ])("with %s fails with the image text and saves nothing", async (_name, env) => {
    const request = { project: defaultMockupProject(), appName: "App", scale: 1, format: "png" as const };
    await expect(exportMockup(request, env)).rejects.toThrow("Failed to create the image.");
    expect(env.saved).toEqual([]);
  });

  it.each([
    [new Error("Disk full."), "Could not export the mockup. Disk full."],
    ["Refused.", "Could not export the mockup. Refused."],
    [undefined, "Could not export the mockup. "],
  ])("reports %j as %j", (error, notice) => {
    expect(exportFailureNotice(error)).toBe(notice);
  });
});
