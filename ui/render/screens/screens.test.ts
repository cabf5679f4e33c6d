import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { ScratchCanvas } from "../context";
import { createRenderEnv, type RenderEnv } from "../env";
import { onDrawingInput } from "../images";
import { RecordingContext } from "../../../tests/support/recordingContext";
import {
  drawSampleScreen,
  emptyScreen,
  parseScreenRef,
  sampleScreen,
  sampleScreenKinds,
  screenCacheBytes,
  screenCacheKey,
  screenCacheLimit,
  screenLayout,
  setScreenCacheLimit,
} from "./index";
import { feedRowCount } from "./phoneA";

function draw(ref: string, H: number, W = 390): RecordingContext {
  const rec = new RecordingContext();
  drawSampleScreen(rec, createRenderEnv(), ref, W, H);
  return rec;
}

// Gradients that refuse a stop colour the drawing surface cannot read, with an exception, as
// browsers do.
function strictGradients(rec: RecordingContext): RecordingContext {
  const make = rec.createLinearGradient.bind(rec);
  rec.createLinearGradient = (...args: number[]) => {
    const paint = make(...args);
    const add = paint.addColorStop.bind(paint);
    paint.addColorStop = (offset: number, colour: string) => {
      if (!/^(#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})|rgba?\(.*\))$/i.test(colour)) throw new SyntaxError(`bad colour ${colour}`);
      add(offset, colour);
    };
    return paint;
  };
  return rec;
}

describe("sample screen drawing", () => {
  const aspects = [390 / 844, 0.75, 1.0, 2.17, 1.6];
  it.each(sampleScreenKinds.flatMap((kind) => aspects.flatMap((aspect) => ["l", "d"].map((mode) => [kind, aspect, mode] as const))))(
    "%s at aspect %d (%s) draws with balanced state and sane geometry",
    (kind, aspect, mode) => {
      const { W, H } = screenLayout(aspect);
      const rec = draw(`ph:${kind}:#3a86ff:${mode}`, H, W);
      expect(rec.saveDepth).toBe(0);
      expect(rec.drawn.length).toBeGreaterThan(10);
      for (const op of rec.drawn) for (const v of Object.values(op.box)) expect(Number.isFinite(v)).toBe(true);
    },
  );

  it("progress shows its tiles only above a height of 620", () => {
    expect(draw("ph:progress", 620).texts()).not.toContain("Streak");
    expect(draw("ph:progress", 621).texts()).toContain("Streak");
  });

  it("quiz shows the streak card only above a height of 740", () => {
    expect(draw("ph:quiz", 740).texts()).not.toContain("7-day streak");
    expect(draw("ph:quiz", 741).texts()).toContain("7-day streak");
  });

  it.each([
    [500, 2],
    [700, 5],
    [844, 6],
    [1400, 6],
  ])("chat at height %i shows %i bubbles, none passing H − 120", (H, count) => {
    const rec = draw("ph:chat", H);
    const bubbles = rec.drawn.filter(
      (o) => o.op === "fill" && o.box.y0 >= 130 && o.box.y1 - o.box.y0 >= 52 && o.box.y1 < H - 76 && (o.box.x0 === 20 || o.box.x1 === 370),
    );
    expect(bubbles).toHaveLength(count);
    for (const b of bubbles) expect(b.box.y1).toBeLessThanOrEqual(H - 120);
  });

  it.each([
    [400, 2],
    [620, 2],
    [844, 4],
    [1200, 5],
  ])("feed at height %i lists %i recent rows", (H, rows) => {
    expect(feedRowCount(H)).toBe(rows);
    expect(
      draw("ph:feed", H)
        .texts()
        .filter((t) => /^\d+%$/.test(t)),
    ).toHaveLength(rows);
  });

  it.each([
    [844, 8],
    [700, 8],
    [684, 0],
    [560, 0],
  ])("stats at height %i draws %i bars, never below the card", (H, bars) => {
    const rec = draw("ph:stats", H);
    const drawn = rec.drawn.filter((o) => o.op === "fill" && Math.abs(o.box.x1 - o.box.x0 - 26) < 1e-9 && o.box.y0 > 530);
    expect(drawn).toHaveLength(bars);
    for (const b of drawn) expect(b.box.y1).toBeLessThanOrEqual(530 + 180);
  });

  it("a landscape phone shows the dashboard for stats and the landing page for feed", () => {
    const { W, H, wide } = screenLayout(2.17);
    expect(wide).toBe(true);
    expect(draw("ph:stats", H, W).texts()).toContain("Dashboard");
    expect(draw("ph:feed", H, W).texts()).toContain("Your product,");
  });

  it("groups numbers in the interface locale", () => {
    expect(draw("ph:game", 844).texts()).toContain("3,120");
    const { W, H } = screenLayout(1.6);
    expect(draw("ph:chat", H, W).texts()).toContain("1,284");
  });

  it.each([
    ["ph:", { kind: "", accent: "#6d4aff", dark: false }],
    ["ph:chat", { kind: "chat", accent: "#6d4aff", dark: false }],
    ["ph:map:#ff0000:d", { kind: "map", accent: "#ff0000", dark: true }],
    ["ph:nope::x", { kind: "nope", accent: "", dark: false }],
  ])("reads the reference %s", (ref, parsed) => {
    expect(parseScreenRef(ref)).toEqual(parsed);
  });

  it.each([
    ...[...sampleScreenKinds, "unknown"].map((kind, i) => [kind, i % 2 ? "oops" : "", 390] as const),
    ["feed", "", 960],
    ["stats", "oops", 960],
  ] as const)("%s with the colour %j (width %i) draws in the grey that its mixes read, without an exception", (kind, colour, W) => {
    const H = W === 390 ? 844 : 600;
    const drawn = (ref: string): string[] => {
      const rec = strictGradients(new RecordingContext());
      drawSampleScreen(rec, createRenderEnv(), ref, W, H);
      return rec.ops;
    };
    expect(drawn(`ph:${kind}:${colour}:d`)).toEqual(drawn(`ph:${kind}:#888888:d`));
  });

  it("draws the player for an unknown or empty kind, dark in mode d", () => {
    const rec = draw("ph:unknown:#6d4aff:d", 844);
    expect(rec.texts()).toContain("Now playing");
    expect(rec.drawn[0]!.style).toBe("#0d0d12");
    expect(draw("ph:", 844).texts()).toContain("Now playing");
    const chat = draw("ph:chat", 844);
    expect(chat.drawn[0]!.style).toBe("#f5f6fa");
    expect(chat.texts()).toContain("Assistant");
  });
});

describe("screen cache", () => {
  let made: ScratchCanvas[];
  let env: RenderEnv;
  beforeEach(() => {
    made = [];
    env = createRenderEnv({
      canvasFactory: (width, height) => {
        const rec = new RecordingContext();
        const canvas = { width, height, getContext: () => rec };
        made.push(canvas);
        return canvas;
      },
    });
  });
  afterEach(() => {
    delete (globalThis as { document?: unknown }).document;
  });

  it.each([
    [0.4616, 0.4618, true],
    [0.4616, 0.4614, false],
    [1.6, 1.6004, true],
  ])("aspects %d and %d share a canvas: %s", (a, b, shared) => {
    expect(screenCacheKey("ph:feed", a) === screenCacheKey("ph:feed", b)).toBe(shared);
    const first = sampleScreen(env, "ph:feed", a);
    const second = sampleScreen(env, "ph:feed", b);
    expect(first === second).toBe(shared);
  });

  it("sizes canvases by the logical size and scale", () => {
    expect(sampleScreen(env, "ph:feed", 390 / 844)).toMatchObject({ width: 780, height: 1688 });
    expect(sampleScreen(env, "ph:feed", 1.6)).toMatchObject({ width: 1440, height: 900 });
    expect(emptyScreen(env, 0.75)).toMatchObject({ width: 780, height: 1040 });
    expect(emptyScreen(env, 0.75)).not.toBe(sampleScreen(env, "ph:feed", 0.75));
  });

  it("holds no more bytes than its bound and drops the least recently used first", () => {
    const one = 780 * 1688 * 4;
    setScreenCacheLimit(env, 2 * one);
    const feed = sampleScreen(env, "ph:feed", 390 / 844);
    const chat = sampleScreen(env, "ph:chat", 390 / 844);
    expect(sampleScreen(env, "ph:feed", 390 / 844)).toBe(feed);
    sampleScreen(env, "ph:stats", 390 / 844);
    expect(screenCacheBytes(env)).toBeLessThanOrEqual(screenCacheLimit(env));
    expect(sampleScreen(env, "ph:feed", 390 / 844)).toBe(feed);
    expect(sampleScreen(env, "ph:chat", 390 / 844)).not.toBe(chat);
  });

  it("refuses aspects that give no screen", () => {
    for (const aspect of [0, -1, Number.NaN, Number.POSITIVE_INFINITY]) expect(sampleScreen(env, "ph:feed", aspect)).toBeNull();
  });

  it("redraws a screen drawn before the screen font arrived", async () => {
    let ready = false;
    let arrive: () => void = () => undefined;
    const loaded = new Promise<void>((resolve) => (arrive = resolve));
    (globalThis as { document?: unknown }).document = {
      fonts: { check: () => ready, load: () => loaded },
    };
    let redraws = 0;
    onDrawingInput(env, () => redraws++);
    const early = sampleScreen(env, "ph:quiz", 0.5);
    expect(sampleScreen(env, "ph:quiz", 0.5)).toBe(early);
    ready = true;
    arrive();
    await loaded;
    // The editor is told, since nothing else would draw the slide again.
    expect(redraws).toBe(1);
    const late = sampleScreen(env, "ph:quiz", 0.5);
    expect(late).not.toBe(early);
    expect(sampleScreen(env, "ph:quiz", 0.5)).toBe(late);
  });

  it("waits for a face of the screen font to load where the engine's check says yes too early", () => {
    // The engine answers yes while the family's only face has failed once; it loads again later.
    const faces = [{ family: "Inter Variable", status: "error" }];
    const listeners: (() => void)[] = [];
    (globalThis as { document?: unknown }).document = {
      fonts: {
        check: () => true,
        load: () => new Promise(() => undefined),
        addEventListener: (_type: string, listener: () => void) => listeners.push(listener),
        removeEventListener: () => undefined,
        [Symbol.iterator]: () => faces[Symbol.iterator](),
      },
    };
    let redraws = 0;
    onDrawingInput(env, () => redraws++);
    const early = sampleScreen(env, "ph:quiz", 0.5);
    expect(sampleScreen(env, "ph:quiz", 0.5)).toBe(early);
    faces.push({ family: "Inter Variable", status: "loaded" });
    for (const listener of listeners) listener();
    expect(redraws).toBe(1);
    expect(sampleScreen(env, "ph:quiz", 0.5)).not.toBe(early);
  });
});
