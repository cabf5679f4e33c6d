import { describe, expect, it } from "vitest";
import { storeFormats } from "../../document/formats";
import type { ScratchCanvas } from "../../render/context";
import { entryNamesOf } from "../../render/zipArchive";
import { zipEntries } from "../../../tests/support/zipEntries";
import { SAMPLE, setOf, storeProject, uploads } from "../../../tests/support/storeProjects";
import { exportPackage, type ExportServices } from "./exportImages";
import { packagePlan } from "./packagePlan";

// The package written while it is made: pictures encoding several at a time, finishing in any
// order, the file opened before the first drawing and abandoned on any failure.

const iphone = storeFormats["ios-iphone-69"]!;
const project = () => storeProject({ locales: ["pt-BR", "en-US"], sets: { "ios-phone": setOf(uploads(3)) } });

function streamedServices(options: { failEncodeAt?: number; cancel?: boolean; failWriteAt?: number } = {}) {
  const log: string[] = [];
  const written: Uint8Array[] = [];
  let live = 0;
  let most = 0;
  let encodes = 0;
  let writes = 0;
  // Encodings end in threes, newest first (and the last ones together): later pictures finish
  // before earlier ones, and three are drawn and held at once whatever the machine's pace.
  const pictures = packagePlan(project(), "ios", "png").filter((step) => step.kind === "file").length;
  const pending: Array<() => void> = [];
  const services: ExportServices = {
    encodeAhead: 3,
    async render(_doc, slide, width, height, locale) {
      live += 1;
      most = Math.max(most, live);
      log.push(`render ${slide} ${locale}`);
      const canvas: ScratchCanvas = { width, height, getContext: () => null };
      return canvas;
    },
    async encode(canvas, format) {
      encodes += 1;
      const n = encodes;
      const text = `${format} ${canvas.width}×${canvas.height} #${n}`;
      await new Promise<void>((resolve) => {
        pending.push(resolve);
        if (pending.length === 3 || n === pictures) while (pending.length > 0) pending.pop()!();
      });
      live -= 1;
      return n === options.failEncodeAt ? null : new Blob([text]);
    },
    async save() {
      throw new Error("the package must be streamed");
    },
    async saveInParts(name) {
      log.push(`open ${name}`);
      if (options.cancel) return null;
      return {
        async write(bytes) {
          writes += 1;
          if (writes === options.failWriteAt) throw "Could not write /x.zip: No space left on device";
          written.push(bytes.slice());
        },
        close: async () => void log.push("close"),
        abort: async () => void log.push("abort"),
      };
    },
  };
  const file = () => {
    const out = new Uint8Array(written.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of written) (out.set(part, at), (at += part.length));
    return out;
  };
  return { services, log, file, most: () => most };
}

describe("the streamed store package", () => {
  it("opens the file first, encodes up to three pictures at once and writes them in plan order", async () => {
    const { services, log, file, most } = streamedServices();
    expect(await exportPackage(project(), iphone, "png", () => undefined, services)).toEqual({ ok: true });
    expect(log[0]).toBe("open assets-da-loja.zip");
    expect(log.at(-1)).toBe("close");
    expect(most()).toBe(3);
    const files = packagePlan(project(), "ios", "png").flatMap((step) => (step.kind === "file" ? [step.entry] : []));
    const entries = zipEntries(file());
    expect(entries.map((entry) => entry.name)).toEqual(entryNamesOf(files.map((entry) => entry.name)));
    const numbers = entries
      .filter((entry) => entry.data.length > 0)
      .map((entry) => Number(/#(\d+)/.exec(new TextDecoder().decode(entry.data))![1]));
    expect(numbers).toEqual(files.map((_, index) => index + 1));
  });

  it("draws the next picture as soon as any encoding ends, not only the oldest", async () => {
    const log: string[] = [];
    let renders = 0;
    let thirdDrawn: () => void = () => undefined;
    const third = new Promise<void>((resolve) => (thirdDrawn = resolve));
    const services: ExportServices = {
      encodeAhead: 2,
      async render(_doc, _slide, width, height) {
        renders += 1;
        if (renders === 3) thirdDrawn();
        return { width, height, getContext: () => null };
      },
      async encode(canvas) {
        const n = renders;
        // The first picture ends only once a third is drawn: an export that waited for the
        // oldest picture before drawing again would never get there.
        if (n === 1) await third;
        log.push(`encoded ${n} after ${renders} drawn`);
        return new Blob([`${canvas.width}`]);
      },
      save: async () => undefined,
      saveInParts: async () => ({ write: async () => undefined, close: async () => undefined, abort: async () => undefined }),
    };
    expect(await exportPackage(project(), iphone, "png", () => undefined, services)).toEqual({ ok: true });
    expect(log).toContain("encoded 1 after 3 drawn");
  });

  it.each([
    ["a picture gives nothing", { failEncodeAt: 3 }, "Could not export the package. Could not create image 2 of iPhone."],
    ["a part cannot be written", { failWriteAt: 4 }, "Could not export the package. Could not write /x.zip: No space left on device"],
  ])("abandons the file when %s", async (_, options, notice) => {
    const { services, log } = streamedServices(options);
    expect(await exportPackage(project(), iphone, "png", () => undefined, services)).toEqual({ ok: false, notice });
    expect(log.at(-1)).toBe("abort");
    expect(log).not.toContain("close");
  });

  it("draws nothing on a cancelled dialog, and asks nothing when a check fails", async () => {
    const cancelled = streamedServices({ cancel: true });
    expect(await exportPackage(project(), iphone, "png", () => undefined, cancelled.services)).toEqual({ ok: true });
    expect(cancelled.log).toEqual(["open assets-da-loja.zip"]);
    const failing = streamedServices();
    const sample = storeProject({ sets: { "ios-phone": setOf([SAMPLE]) } });
    expect(await exportPackage(sample, iphone, "png", () => undefined, failing.services)).toEqual({
      ok: false,
      notice: "Could not export the package. iPhone: slide 1 still uses a sample screen. Add the real app screenshot.",
    });
    expect(failing.log).toEqual([]);
  });
});
