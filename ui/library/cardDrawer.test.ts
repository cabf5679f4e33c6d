import { afterEach, describe, expect, it, vi } from "vitest";
import { newScreenshotProject } from "../document";
import type { SceneDocument } from "../render/types";
import { createCardDrawer, type CardDrawReply, type CardDrawRequest, type CardDrawWorker } from "./cardDrawer";
import type { CardSource } from "./cardDrawing";

type Behaviour = "draws" | "refuses" | "fails" | "stays silent" | "cannot start" | "is missing";

const bitmap = (name: string) => ({ name, close: vi.fn() }) as unknown as ImageBitmap & { name: string; close: () => void };
const PICTURE = { picture: "data:image/jpeg;base64,/9j/", slides: 3, width: 63, height: 136, ratio: 1 };

// A worker that behaves as told: one that draws gives two slides and then the picture.
function setUp(behaviour: Behaviour) {
  const posted: CardDrawRequest[] = [];
  let terminated = false;
  const worker: CardDrawWorker = {
    onmessage: null,
    onerror: null,
    postMessage(request) {
      posted.push(request);
      if (request.kind !== "draw") return;
      const { id } = request;
      if (behaviour === "draws")
        queueMicrotask(() => {
          reply({ kind: "slide", id, index: 0, bitmap: bitmap("first") });
          reply({ kind: "slide", id, index: 1, bitmap: bitmap("second") });
          reply({ kind: "done", id, picture: PICTURE });
        });
      if (behaviour === "refuses") queueMicrotask(() => reply({ kind: "refused", id }));
      if (behaviour === "fails") queueMicrotask(() => worker.onerror?.(new Event("error")));
    },
    terminate: () => void (terminated = true),
  };
  const draw = createCardDrawer({
    startWorker: () => {
      if (behaviour === "cannot start") throw new Error("refused by the policy");
      return behaviour === "is missing" ? null : worker;
    },
    faces: () => [{ family: "Inter Variable", source: 'url("http://app/inter.woff2")', descriptors: { weight: "100 900" } }],
    language: "pt",
    patienceMs: 1000,
  });
  const reply = (message: CardDrawReply) => worker.onmessage?.({ data: message } as MessageEvent<CardDrawReply>);
  return { draw, worker, posted, reply, terminated: () => terminated };
}

// Five slides whose devices show five uploads; the project holds one more that no slide shows.
function listing(): CardSource {
  const doc = structuredClone(newScreenshotProject().profiles["ios-phone"]!) as SceneDocument;
  while (doc.slides.length < 5) doc.slides.push(structuredClone(doc.slides[0]!));
  doc.slides.forEach((slide, i) =>
    slide.layers.push({ id: `d${i}`, type: "device", model: "iphone", screen: `up:shot${i}`, w: 600, x: 500, y: 1200 }),
  );
  const uploads = Object.fromEntries([0, 1, 2, 3, 4, 5].map((i) => [`shot${i}`, `data:image/png;base64,${i}`]));
  return { doc, locale: "en-US", uploads };
}

function drawing(source = listing()) {
  const slides: string[] = [];
  const aborter = new AbortController();
  return {
    slides,
    abort: () => aborter.abort(),
    drawing: {
      source,
      ratio: 1,
      signal: aborter.signal,
      onSlide: (b: ImageBitmap) => slides.push((b as unknown as { name: string }).name),
    },
  };
}

afterEach(() => void vi.useRealTimers());

describe("the card drawer", () => {
  it.each<[Behaviour, boolean, boolean, boolean]>([
    // what the worker does, whether the card gets the worker's picture (else the page draws
    // it), whether the worker is let go, whether the next card goes to it
    ["draws", true, false, true],
    ["refuses", false, false, true],
    ["fails", false, true, false],
    ["stays silent", false, true, false],
    ["cannot start", false, false, false],
    ["is missing", false, false, false],
  ])("when the worker %s: its picture %s, let go %s, asked for the next card %s", async (behaviour, drawn, letGo, askedAgain) => {
    vi.useFakeTimers();
    const page = setUp(behaviour);
    const card = drawing();
    const result = page.draw(card.drawing);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await result).toEqual(drawn ? PICTURE : undefined);
    expect(card.slides).toEqual(drawn ? ["first", "second"] : []);
    expect(page.terminated()).toBe(letGo);
    const sent = page.posted.length;
    const next = page.draw(drawing().drawing);
    await vi.advanceTimersByTimeAsync(1000);
    await next;
    expect(page.posted.length - sent).toBe(askedAgain ? 1 : 0);
  });

  it("declares the page's faces and language first, and copies over only the slides a card shows and the uploads they show", async () => {
    const page = setUp("draws");
    await page.draw(drawing().drawing);
    const [faces, request] = page.posted;
    expect(faces).toMatchObject({ kind: "faces", faces: [{ family: "Inter Variable" }], language: "pt" });
    if (request?.kind !== "draw") throw new Error("no card was asked for");
    expect(request.source.doc.slides).toHaveLength(3);
    expect(Object.keys(request.source.uploads ?? {})).toEqual(["shot0", "shot1", "shot2"]);
  });

  it("tells the worker to stop a card that has gone, whose slides are then let go unseen", async () => {
    const page = setUp("stays silent");
    const card = drawing();
    const result = page.draw(card.drawing);
    const request = page.posted.find((message) => message.kind === "draw");
    card.abort();
    expect(await result).toBeNull();
    expect(page.posted.at(-1)).toEqual({ kind: "cancel", id: request?.kind === "draw" ? request.id : -1 });
    const late = bitmap("late");
    page.reply({ kind: "slide", id: request?.kind === "draw" ? request.id : -1, index: 0, bitmap: late });
    expect(card.slides).toEqual([]);
    expect(late.close).toHaveBeenCalled();
    expect(page.terminated()).toBe(false);
  });
});
