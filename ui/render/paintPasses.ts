// A drawing too long for one task of the page, done in passes with a stop between them. Each
// pass runs the whole drawing again and sets every state of the context as it goes (transform,
// clip, styles, paths), but paints only the calls that come after those painted by the passes
// before, until it has taken its time. Every painting call then runs once, on the very state it
// has in one go, so the pixels are those of the drawing in one go; a clip would not give that,
// since the engine cuts a curve at a clip's edge and lays its edge pixels a little otherwise.
// The drawing must make the same calls in every pass; what it works out off the canvas (a
// shadow's blur) is worked out again by each pass that reaches it.

import type { DrawContext } from "./context";

const painting = new Set<PropertyKey>(["fill", "stroke", "fillRect", "strokeRect", "clearRect", "fillText", "drawImage", "putImageData"]);

/** Runs `draw` on `ctx` in passes of at least one painting call and about `budgetMs` each, stopping between them. */
export function* paintPasses(ctx: DrawContext, budgetMs: number, draw: (ctx: DrawContext) => void): Generator<void, void, void> {
  // Painting calls done by the passes before, and in this pass: calls seen, whether it has
  // painted, whether it stopped painting, and when it began.
  let painted = 0;
  let seen = 0;
  let paintedNow = false;
  let stopped = false;
  let began = 0;
  const target = ctx as unknown as Record<PropertyKey, unknown>;
  const pass = new Proxy(target, {
    get(_, key) {
      const value = target[key];
      if (typeof value !== "function") return value;
      if (!painting.has(key)) return (...args: unknown[]) => value.apply(target, args);
      return (...args: unknown[]) => {
        if (seen++ < painted || stopped) return;
        if (paintedNow && performance.now() - began >= budgetMs) {
          stopped = true;
          return;
        }
        value.apply(target, args);
        painted++;
        paintedNow = true;
      };
    },
    set(_, key, value) {
      target[key] = value;
      return true;
    },
  }) as unknown as DrawContext;
  for (;;) {
    seen = 0;
    paintedNow = false;
    stopped = false;
    began = performance.now();
    draw(pass);
    if (!stopped) return;
    yield;
  }
}
