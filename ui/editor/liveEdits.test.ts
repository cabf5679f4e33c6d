import { describe, expect, it } from "vitest";
import { editedDocument, editLayer } from "../document/documentEdits";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import { dragStep, startDrag } from "./canvasGeometry";
import { commitHistory, createHistory, type HistoryState } from "./history";
import { afterPaintWithin, createCoalescer, createSlideChannel, editedSlide, sameDrawing } from "./liveEdits";

const shape = (id: string, x: number): Layer => ({ id, type: "shape", shape: "rect", x, y: 300, w: 200, h: 100, fill: "#ffffff" }) as Layer;
const doc = (): SceneDocument =>
  ({
    theme: "blank",
    palette: 0,
    ref: { w: 1000, h: 2000 },
    bg: { type: "solid", color: "#123456" },
    slides: [
      { id: "a", layers: [shape("low", 100), shape("box", 500), shape("top", 900)] },
      { id: "b", layers: [shape("other", 500)] },
    ],
  }) as unknown as SceneDocument;

/** A paint clock whose frames the test ends. */
function frames() {
  let due: Array<() => void> = [];
  return {
    afterPaint: (job: () => void) => void due.push(job),
    paint() {
      const jobs = due;
      due = [];
      for (const job of jobs) job();
    },
  };
}

describe("coalescing of a drag's moves", () => {
  it("hands on the latest move once per paint, and a flush runs the waiting one at once", () => {
    const clock = frames();
    const ran: number[] = [];
    const moves = createCoalescer<number>(clock.afterPaint, (value) => ran.push(value));
    moves.push(1);
    moves.push(2);
    moves.push(3);
    expect(ran).toEqual([]);
    clock.paint();
    expect(ran).toEqual([3]);
    clock.paint();
    moves.push(4);
    moves.flush();
    expect(ran).toEqual([3, 4]);
    // The paint armed before the flush finds nothing waiting.
    clock.paint();
    moves.flush();
    expect(ran).toEqual([3, 4]);
  });

  it("makes the one history step and the document that a commit of every move makes", () => {
    const start = doc();
    const layer = start.slides[0]!.layers[1]!;
    const drag = startDrag("move", layer, { x: 500, y: 300 }, { w: 200, h: 100 });
    const points = Array.from({ length: 12 }, (_, i) => ({ x: 500 + 7 * (i + 1), y: 300 - 5 * (i + 1) }));
    const commit = (state: HistoryState<SceneDocument>, mutate: (layer: Layer) => void, key: string, at: number) =>
      commitHistory(state, (d) => editedDocument(d, (copy) => editLayer(copy, 0, "box", mutate)), key, at);

    let everyMove = createHistory(start);
    points.forEach((p, i) => {
      const step = dragStep(drag, p, { altKey: false, shiftKey: false }, start.ref);
      everyMove = commit(everyMove, step.mutate, step.key, 16 * i);
    });

    const clock = frames();
    let coalesced = createHistory(start);
    let now = 0;
    const moves = createCoalescer<{ mutate: (layer: Layer) => void; key: string }>(clock.afterPaint, (move) => {
      coalesced = commit(coalesced, move.mutate, move.key, now);
    });
    points.forEach((p, i) => {
      now = 16 * i;
      moves.push(dragStep(drag, p, { altKey: false, shiftKey: false }, start.ref));
      if (i % 3 === 2) clock.paint();
    });
    moves.flush();

    expect(everyMove.past).toHaveLength(1);
    expect(coalesced.past).toHaveLength(1);
    expect(coalesced.value).toEqual(everyMove.value);
    expect(coalesced.past[0]).toBe(start);
  });
});

describe("a job after the paint with a time limit", () => {
  /** Frames and a timer that the test ends; a stopped timer never runs. */
  function clock() {
    const frame = frames();
    let timers: Array<{ job: () => void; stopped: boolean }> = [];
    return {
      afterPaint: frame.afterPaint,
      paint: frame.paint,
      wait(job: () => void) {
        const timer = { job, stopped: false };
        timers.push(timer);
        return () => void (timer.stopped = true);
      },
      timeUp() {
        const due = timers;
        timers = [];
        for (const timer of due) if (!timer.stopped) timer.job();
      },
    };
  }

  it.each<[string, Array<"paint" | "timeUp">]>([
    ["a frame comes first", ["paint", "timeUp", "paint"]],
    ["frames are scarce", ["timeUp", "paint", "timeUp"]],
  ])("runs once when %s", (_, order) => {
    const c = clock();
    let runs = 0;
    afterPaintWithin(100, c)(() => runs++);
    expect(runs).toBe(0);
    const [first, ...rest] = order;
    c[first!]();
    expect(runs).toBe(1);
    for (const step of rest) c[step]();
    expect(runs).toBe(1);
  });
});

describe("a slide edited ahead of the document", () => {
  it("draws as the committed edit does and keeps the other layers as they were", () => {
    const start = doc();
    const mutate = (layer: Layer) => Object.assign(layer, { x: 640, rot: 12 });
    const moved = editedSlide(start.slides[0]!, "box", mutate);
    const committed = editedDocument(start, (copy) => editLayer(copy, 0, "box", mutate)).slides[0]!;
    expect(moved).not.toBe(committed);
    expect(sameDrawing(moved, committed)).toBe(true);
    expect(moved.layers.filter((layer, i) => layer === start.slides[0]!.layers[i]).map((layer) => layer.id)).toEqual(["low", "top"]);
    expect(start.slides[0]!.layers[1]).toMatchObject({ x: 500 });
    expect(editedSlide(start.slides[0]!, "gone", mutate)).toBe(start.slides[0]);
  });

  it.each<[string, (slide: Slide) => Slide, boolean]>([
    ["a copy", (slide) => structuredClone(slide), true],
    ["a moved layer", (slide) => editedSlide(slide, "box", (layer) => void (layer.x += 1)), false],
    ["a background of its own", (slide) => ({ ...slide, bg: { type: "solid", color: "#000000" } }), false],
    ["a layer less", (slide) => ({ ...slide, layers: slide.layers.slice(1) }), false],
    ["another id", (slide) => ({ ...slide, id: "z" }), false],
  ])("tells whether a slide with %s draws the same", (_, change, same) => {
    const slide = doc().slides[0]!;
    expect(sameDrawing(slide, change(slide))).toBe(same);
  });

  it("hands a published slide to the listeners of its id until they stop, and settles only the published ids", () => {
    const channel = createSlideChannel();
    const heard: string[] = [];
    const stop = channel.subscribe("a", (slide) => heard.push(`1:${slide?.layers.length ?? "settled"}`));
    channel.subscribe("a", (slide) => heard.push(`2:${slide?.layers.length ?? "settled"}`));
    channel.subscribe("b", (slide) => heard.push(`b:${slide?.layers.length ?? "settled"}`));
    const [a] = doc().slides;
    channel.publish(a!);
    stop();
    channel.publish(a!);
    channel.settle();
    channel.settle();
    expect(heard).toEqual(["1:3", "2:3", "2:3", "2:settled"]);
  });

  it("given a paint clock, hands on after the paint the latest slide of each id, and drops what waits when the editor settles", () => {
    const clock = frames();
    const channel = createSlideChannel(clock.afterPaint);
    const heard: string[] = [];
    channel.subscribe("a", (slide) => heard.push(`a:${slide?.layers.length ?? "settled"}`));
    channel.subscribe("b", (slide) => heard.push(`b:${slide?.layers.length ?? "settled"}`));
    const [a, b] = doc().slides;
    const shorter = { ...a!, layers: a!.layers.slice(1) };
    channel.publish(a!);
    channel.publish(b!);
    channel.publish(shorter);
    expect(heard).toEqual([]);
    clock.paint();
    expect(heard).toEqual(["a:2", "b:1"]);
    channel.publish(a!);
    channel.settle();
    clock.paint();
    expect(heard).toEqual(["a:2", "b:1", "a:settled", "b:settled"]);
  });
});
