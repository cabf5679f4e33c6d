import { afterEach, describe, expect, it, vi } from "vitest";
import { newScreenshotProject } from "../../document";
import { createRenderEnv } from "../../render/env";
import { setUploads } from "../../render/images";
import type { SceneDocument } from "../../render/types";
import { createSlideDrawer, WorkerPicture, type SlideDrawReply, type SlideDrawRequest, type SlideDrawWorker } from "./slideDrawer";

type Behaviour = "draws" | "refuses" | "fails" | "stays silent" | "cannot start" | "is missing";

const CAPABILITIES = { filterBlur: false, letterSpacing: true, shadowBlur: true, seamlessStrips: false };

// A worker that behaves as told: one that draws answers reads with rows of the asked size.
function setUp(behaviour: Behaviour, idleMs = 5000) {
  const posted: SlideDrawRequest[] = [];
  let terminated = false;
  let started = 0;
  const worker: SlideDrawWorker = {
    onmessage: null,
    onerror: null,
    postMessage(request) {
      posted.push(request);
      if (request.kind === "faces" || request.kind === "drop") return;
      const { ask } = request;
      if (behaviour === "fails") queueMicrotask(() => worker.onerror?.(new Event("error")));
      if (behaviour === "refuses") queueMicrotask(() => reply({ ask, kind: "refused" }));
      if (behaviour !== "draws") return;
      if (request.kind === "draw") queueMicrotask(() => reply({ ask, kind: "drawn" }));
      if (request.kind === "rows") queueMicrotask(() => reply({ ask, kind: "rows", rows: new Uint8ClampedArray(4 * 3 * request.count) }));
      if (request.kind === "bitmap") queueMicrotask(() => reply({ ask, kind: "bitmap", bitmap: {} as ImageBitmap }));
    },
    terminate: () => void (terminated = true),
  };
  const draw = createSlideDrawer({
    startWorker: () => {
      if (behaviour === "cannot start") throw new Error("refused by the policy");
      started++;
      terminated = false;
      return behaviour === "is missing" ? null : worker;
    },
    faces: () => [{ family: "Inter Variable", source: 'url("http://app/inter.woff2")', descriptors: { weight: "100 900" } }],
    patienceMs: 1000,
    idleMs,
  });
  const reply = (message: SlideDrawReply) => worker.onmessage?.({ data: message } as MessageEvent<SlideDrawReply>);
  return { draw, posted, terminated: () => terminated, started: () => started };
}

// Three slides whose devices show three uploads; the project holds one more that no slide shows.
function listing() {
  const doc = structuredClone(newScreenshotProject().profiles["ios-phone"]!) as SceneDocument;
  while (doc.slides.length < 3) doc.slides.push(structuredClone(doc.slides[0]!));
  doc.slides.forEach((slide, i) =>
    slide.layers.push({ id: `d${i}`, type: "device", model: "iphone", screen: `up:shot${i}`, w: 600, x: 500, y: 1200 }),
  );
  const env = createRenderEnv({ language: "pt", capabilities: CAPABILITIES });
  setUploads(env, Object.fromEntries([0, 1, 2, 3].map((i) => [`shot${i}`, `data:image/png;base64,${i}`])));
  return { doc, env };
}

afterEach(() => void vi.useRealTimers());

describe("the export's picture drawer", () => {
  it.each<[Behaviour, boolean, boolean, boolean]>([
    // what the worker does, whether the picture is the worker's (else the page draws it),
    // whether the worker is let go, whether the next picture goes to it
    ["draws", true, false, true],
    ["refuses", false, false, true],
    ["fails", false, true, false],
    ["stays silent", false, true, false],
    ["cannot start", false, false, false],
    ["is missing", false, false, false],
  ])("when the worker %s: its picture %s, let go %s, asked for the next %s", async (behaviour, drawn, letGo, askedAgain) => {
    vi.useFakeTimers();
    const page = setUp(behaviour);
    const { doc, env } = listing();
    const result = page.draw(env, doc, 1, 3, 2, "en-US");
    await vi.advanceTimersByTimeAsync(1000);
    expect((await result) instanceof WorkerPicture).toBe(drawn);
    expect(page.terminated()).toBe(letGo);
    const sent = page.posted.length;
    const next = page.draw(env, doc, 2, 3, 2, "en-US");
    await vi.advanceTimersByTimeAsync(1000);
    await next;
    expect(page.posted.length - sent).toBe(askedAgain ? 1 : 0);
  });

  it("declares the page's faces first, sends the page's language and capabilities, and each upload a picture shows once per export", async () => {
    const page = setUp("draws");
    const first = listing();
    for (const slide of [1, 1, 2]) (await page.draw(first.env, first.doc, slide, 3, 2, "en-US"))!.width = 0;
    const second = listing();
    await page.draw(second.env, second.doc, 2, 3, 2, "en-US");
    const [faces, ...rest] = page.posted;
    expect(faces).toMatchObject({ kind: "faces", faces: [{ family: "Inter Variable" }] });
    const draws = rest.flatMap((request) => (request.kind === "draw" ? [request] : []));
    expect(draws.map(({ session, slide, shows, uploads }) => [session, slide, shows, Object.keys(uploads)])).toEqual([
      [1, 1, ["shot1"], ["shot1"]],
      [1, 1, ["shot1"], []],
      [1, 2, ["shot2"], ["shot2"]],
      [2, 2, ["shot2"], ["shot2"]],
    ]);
    expect(draws[0]).toMatchObject({ language: "pt", capabilities: CAPABILITIES, width: 3, height: 2, locale: "en-US" });
  });

  it("ends a worker left idle once its pictures are let go, and starts another, sent the faces and uploads again, for the next", async () => {
    vi.useFakeTimers();
    const page = setUp("draws", 500);
    const { doc, env } = listing();
    const picture = (await page.draw(env, doc, 1, 3, 2, "en-US"))!;
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.terminated()).toBe(false);
    picture.width = 0;
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.terminated()).toBe(true);
    await page.draw(env, doc, 1, 3, 2, "en-US");
    expect(page.started()).toBe(2);
    expect(page.posted.slice(-2)).toMatchObject([
      { kind: "faces" },
      { kind: "draw", shows: ["shot1"], uploads: { shot1: expect.any(String) } },
    ]);
  });

  it("reads a drawn picture's rows and lets it go once, when its size is set to zero as a canvas's", async () => {
    const page = setUp("draws");
    const { doc, env } = listing();
    const picture = (await page.draw(env, doc, 0, 3, 2, "en-US"))!;
    expect((await picture.rows(1, 1)).length).toBe(12);
    picture.width = 0;
    picture.height = 0;
    expect([picture.width, picture.height]).toEqual([0, 0]);
    expect(page.posted.slice(2)).toEqual([
      { kind: "rows", ask: 2, picture: 1, top: 1, count: 1 },
      { kind: "drop", picture: 1 },
    ]);
  });
});
