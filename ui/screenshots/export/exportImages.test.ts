import { afterEach, describe, expect, it, vi } from "vitest";
import { storeFormats } from "../../document/formats";
import type { ScratchCanvas } from "../../render/context";
import { createRenderEnv } from "../../render/env";
import { entryNamesOf } from "../../render/zipArchive";
import { zipEntries } from "../../../tests/support/zipEntries";
import { SAMPLE, setOf, storeProject, uploads } from "../../../tests/support/storeProjects";
import { exportPackage, exportSingle, ExportError, type ExportServices } from "./exportImages";
import { packagePlan } from "./packagePlan";
import type { SlideDrawReply, SlideDrawWorker } from "./slideDrawer";

/** Stand-ins that draw nothing: each image's bytes name its size; `log` records the calls. */
function fakeServices(options: { failEncodeAt?: number; saveError?: unknown; pieces?: boolean } = {}) {
  const log: string[] = [];
  const saved: { name: string; bytes: Uint8Array }[] = [];
  let live: ScratchCanvas | null = null;
  let encodes = 0;
  const services: ExportServices = {
    async render(_doc, slide, width, height, locale) {
      // The previous picture's canvas must be let go before the next is drawn.
      if (live && live.width !== 0) throw new Error("two canvases at once");
      log.push(`render ${slide} ${width}×${height} ${locale}`);
      live = { width, height, getContext: () => null };
      return live;
    },
    async encode(canvas, format) {
      encodes += 1;
      if (encodes === options.failEncodeAt) return null;
      const text = `${format} ${canvas.width}×${canvas.height}`;
      // The file in pieces, as the workers give a PNG: split in two.
      if (options.pieces) return [new TextEncoder().encode(text.slice(0, 4)), new TextEncoder().encode(text.slice(4))];
      return new Blob([text]);
    },
    async save(blob, name) {
      if (options.saveError !== undefined) throw options.saveError;
      saved.push({ name, bytes: new Uint8Array(await blob.arrayBuffer()) });
    },
  };
  return { services, log, saved };
}

const iphone = storeFormats["ios-iphone-69"]!;
const project = () => storeProject({ locales: ["pt-BR", "en-US"], sets: { "ios-phone": setOf(uploads(2)) } });

describe("exportPackage", () => {
  it.each([
    ["as file objects", false],
    ["in pieces", true],
  ])("saves every planned image given %s, stored, folders first, in plan order, with DOS attributes and ASCII names", async (_, pieces) => {
    const { services, saved } = fakeServices({ pieces });
    const flags: boolean[] = [];
    expect(await exportPackage(project(), iphone, "png", (flag) => flags.push(flag), services)).toEqual({ ok: true });
    expect(flags).toEqual([true, false]);
    expect(saved.map((file) => file.name)).toEqual(["assets-da-loja.zip"]);
    const entries = zipEntries(saved[0]!.bytes);
    const files = packagePlan(project(), "ios", "png").flatMap((step) => (step.kind === "file" ? [step.entry] : []));
    expect(entries.map((entry) => entry.name)).toEqual(entryNamesOf(files.map((file) => file.name)));
    for (const entry of entries) {
      expect(entry.method).toBe(0);
      expect(entry.madeBy).toBe(0);
      expect(entry.name).toMatch(/^[\x20-\x7e]+$/);
    }
    const banner = entries.find((entry) => entry.name === "arte-promocional/en-US/banner-1024x500.png")!;
    expect(new TextDecoder().decode(banner.data)).toBe("png 1024×500");
  });

  it.each([
    ["the banner's encoding", 1, "Could not export the package. Could not create the feature graphic."],
    ["the second slide's encoding", 3, "Could not export the package. Could not create image 2 of iPhone."],
  ])("saves nothing when %s gives nothing", async (_, failEncodeAt, notice) => {
    const { services, saved } = fakeServices({ failEncodeAt });
    const flags: boolean[] = [];
    expect(await exportPackage(project(), iphone, "png", (flag) => flags.push(flag), services)).toEqual({ ok: false, notice });
    expect(saved).toEqual([]);
    expect(flags).toEqual([true, false]);
  });

  it.each([
    [
      "a check",
      undefined,
      storeProject({ sets: { "ios-phone": setOf([SAMPLE]) } }),
      0,
      "Could not export the package. iPhone: slide 1 still uses a sample screen. Add the real app screenshot.",
    ],
    ["a host sentence", "Permission denied: /x.zip", project(), 6, "Could not export the package. Permission denied: /x.zip"],
    ["a failure without message", new ExportError(null), project(), 6, "Could not export the package."],
  ])("nests %s in the package notice", async (_, saveError, input, drawn, notice) => {
    const { services, log } = fakeServices({ saveError });
    expect(await exportPackage(input, iphone, "png", () => undefined, services)).toEqual({ ok: false, notice });
    expect(log).toHaveLength(drawn);
  });
});

describe("exportPackage with the interface in Portuguese", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  // A picture drawn by the drawer's worker, which then fails before the picture is read.
  async function stranded(drawer: typeof import("./slideDrawer")) {
    const worker: SlideDrawWorker = {
      onmessage: null,
      onerror: null,
      terminate: () => undefined,
      postMessage(request) {
        if (request.kind === "draw")
          queueMicrotask(() => worker.onmessage?.({ data: { ask: request.ask, kind: "drawn" } } as MessageEvent<SlideDrawReply>));
      },
    };
    const draw = drawer.createSlideDrawer({ startWorker: () => worker, faces: () => [], patienceMs: 60000, idleMs: 60000 });
    const capabilities = { filterBlur: false, letterSpacing: true, shadowBlur: true, seamlessStrips: false };
    const picture = await draw(createRenderEnv({ language: "pt", capabilities }), project().profiles["ios-phone"]!, 0, 1, 1, "pt-BR");
    worker.onerror?.(new Event("error"));
    return picture!;
  }

  it.each([
    [
      "encoder",
      (pool: typeof import("./encodePool")) =>
        pool.encodeOffPage(
          { width: 1, height: 1, rows: () => new Uint8ClampedArray(4), bitmap: () => Promise.reject(new Error("none")) },
          "png",
        ),
    ],
    ["drawer", async (_: unknown, drawer: typeof import("./slideDrawer")) => (await stranded(drawer)).rows(0, 1).then(() => null)],
  ])("shows the failure without a reason when the picture %s stops", async (_, stop) => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => "pt" } });
    const [images, pool, drawer] = await Promise.all([import("./exportImages"), import("./encodePool"), import("./slideDrawer")]);
    const { services } = fakeServices();
    services.encode = () => stop(pool, drawer);
    expect(await images.exportPackage(project(), iphone, "png", () => undefined, services)).toEqual({
      ok: false,
      notice: "Não foi possível exportar o pacote.",
    });
  });
});

describe("exportSingle", () => {
  const input = { project: project(), doc: project().profiles["ios-phone"]!, slide: 1, format: iphone, fileFormat: "jpg" as const };

  it.each([
    ["set", "render 1 1320×2868 pt-BR", "screenshot-02-pt-BR.jpg"],
    ["banner", "render 1 1024×500 pt-BR", "banner-02-pt-BR.jpg"],
  ] as const)("draws and names the %s image", async (mode, drawn, name) => {
    const { services, log, saved } = fakeServices();
    expect(await exportSingle({ ...input, mode }, services)).toEqual({ ok: true });
    expect(log).toEqual([drawn]);
    expect(saved.map((file) => file.name)).toEqual([name]);
  });

  it("saves a file given in pieces joined", async () => {
    const { services, saved } = fakeServices({ pieces: true });
    expect(await exportSingle({ ...input, mode: "set" }, services)).toEqual({ ok: true });
    expect(new TextDecoder().decode(saved[0]!.bytes)).toBe("jpg 1320×2868");
  });

  it.each([
    [{ failEncodeAt: 1 }, "Failed to create the image"],
    [{ saveError: {} }, "Could not export the image."],
  ])("reports a failed single export", async (options, notice) => {
    const { services, saved } = fakeServices(options);
    expect(await exportSingle({ ...input, mode: "set" }, services)).toEqual({ ok: false, notice });
    expect(saved).toEqual([]);
  });
});
