// A drawing too long for one task of the page, done in passes with a stop between them. Each
// pass runs the whole drawing again and sets every state of the context as it goes (transform,
// clip, styles, paths), but paints only the calls that come after those painted by the passes
// before, until it has taken its time. Every painting call then runs once, on the very state it
// has in one go, so the pixels are those of the drawing in one go; a clip would not give that,
// since the engine cuts a curve at a clip's edge and lays its edge pixels a little otherwise.
// The drawing must make the same calls in every pass.
//
// Two kinds of call are cut further:
// - A large picture or rectangle laid square to the canvas (no turn, no shear) is painted in
//   bands of whole rows, each clipped to its band: its edges run along rows and columns, which a
//   band's edge leaves as they are, so the bands give the pixels of the call in one go.
// - Work that the drawing does off the canvas before it paints with the result (a shadow blurred
//   on a canvas of its own, see `withWork`) is made once, in steps spread over the passes as their
//   time allows, and kept for every later pass that reaches it.

import type { DrawContext, Matrix2D } from "./context";

const painting = new Set<PropertyKey>(["fill", "stroke", "fillRect", "strokeRect", "clearRect", "fillText", "drawImage", "putImageData"]);

// The output pixels a band of a picture or rectangle covers at most.
const bandPixels = 250_000;

// The hidden handle of a pass's context through which the drawing hands work to the passes.
const passWork = Symbol("passWork");

interface PassWork {
  run<T>(make: () => Iterator<void, T, void>, use: (made: T) => void, release: (made: T) => void): void;
}

/**
 * Work that a drawing does off its canvas before it paints with the result (a shadow blurred on
 * a canvas of its own): made at once by `make`'s steps, given to `use` and let go by `release`.
 * On a context of `paintPasses`, it is made once, its steps running as the passes' time allows
 * (a pass that runs out of time stops there, and the next one goes on with it), and every pass
 * that reaches it uses it; it is let go when the passes end.
 */
export function withWork<T>(
  ctx: DrawContext,
  make: () => Iterator<void, T, void>,
  use: (made: T) => void,
  release: (made: T) => void,
): void {
  const passes = (ctx as unknown as { [passWork]?: PassWork })[passWork];
  if (passes) {
    passes.run(make, use, release);
    return;
  }
  const made = runToEnd(make());
  use(made);
  release(made);
}

/** The value of steps run to their end, in one go. */
export function runToEnd<T>(steps: Iterator<void, T, void>): T {
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

const square = (m: Matrix2D): boolean => m.b === 0 && m.c === 0 && m.a !== 0 && m.d !== 0;

// The box in output pixels that a picture or rectangle covers, from the call's arguments under
// the transform `m` (square to the canvas); null for any other call.
function coveredBox(key: PropertyKey, args: unknown[], m: Matrix2D): { top: number; bottom: number; left: number; right: number } | null {
  let place: number[];
  if (key === "fillRect") place = args.slice(0, 4) as number[];
  else if (key === "drawImage" && args.length === 9) place = args.slice(5) as number[];
  else if (key === "drawImage" && args.length === 5) place = args.slice(1) as number[];
  else if (key === "drawImage" && args.length === 3) {
    const picture = args[0] as { width?: number; height?: number; naturalWidth?: number; naturalHeight?: number };
    place = [
      args[1] as number,
      args[2] as number,
      picture.naturalWidth || picture.width || 0,
      picture.naturalHeight || picture.height || 0,
    ];
  } else return null;
  const [x = NaN, y = NaN, w = NaN, h = NaN] = place;
  const xs = [m.a * x + m.e, m.a * (x + w) + m.e];
  const ys = [m.d * y + m.f, m.d * (y + h) + m.f];
  if (![...xs, ...ys].every(Number.isFinite)) return null;
  return { top: Math.min(...ys), bottom: Math.max(...ys), left: Math.min(...xs), right: Math.max(...xs) };
}

/**
 * The bands of whole output rows in which a painting call is made, each a rectangle of output
 * pixels; null where it is made whole: not a picture or rectangle laid square to the canvas, a
 * small one, or one whose paint reaches beyond its box or acts on the canvas outside it (a
 * shadow, a filter, a compositing other than "source-over").
 */
export function paintingBands(
  ctx: DrawContext,
  key: PropertyKey,
  args: unknown[],
): { x: number; y: number; width: number; height: number }[] | null {
  if ((key !== "drawImage" && key !== "fillRect") || typeof Path2D === "undefined") return null;
  if (ctx.globalCompositeOperation !== "source-over" || (ctx.filter && ctx.filter !== "none")) return null;
  // A shadow is cast where the context's colour for it is not transparent.
  const casts = ctx.shadowBlur !== 0 || ctx.shadowOffsetX !== 0 || ctx.shadowOffsetY !== 0;
  if (casts && !/^rgba\(.*,\s*0\)$/.test(ctx.shadowColor)) return null;
  const m = ctx.getTransform();
  if (!square(m)) return null;
  const box = coveredBox(key, args, m);
  if (!box) return null;
  const left = Math.floor(box.left) - 1;
  const right = Math.ceil(box.right) + 1;
  const top = Math.floor(box.top);
  const bottom = Math.ceil(box.bottom);
  const rows = Math.max(1, Math.floor(bandPixels / (right - left)));
  if (bottom - top <= rows) return null;
  const bands: { x: number; y: number; width: number; height: number }[] = [];
  for (let y = top; y < bottom; y += rows) bands.push({ x: left, y, width: right - left, height: Math.min(rows, bottom - y) });
  return bands;
}

// Makes a painting call clipped to a band of output pixels, on the state it has.
function paintInBand(target: DrawContext, call: () => void, band: { x: number; y: number; width: number; height: number }): void {
  const m = target.getTransform();
  target.save();
  target.setTransform(1, 0, 0, 1, 0, 0);
  const area = new Path2D();
  area.rect(band.x, band.y, band.width, band.height);
  target.clip(area);
  target.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
  call();
  target.restore();
}

/** Runs `draw` on `ctx` in passes of at least one painting call and about `budgetMs` each, stopping between them. */
export function* paintPasses(ctx: DrawContext, budgetMs: number, draw: (ctx: DrawContext) => void): Generator<void, void, void> {
  // Painting calls (and bands of calls) done by the passes before, and in this pass: calls seen,
  // whether it has painted or gone on with work, whether it stopped painting, and when it began.
  let painted = 0;
  let seen = 0;
  let busy = false;
  let stopped = false;
  let began = 0;
  const spent = () => busy && performance.now() - began >= budgetMs;
  // The work handed to the passes, in the order the drawing hands it; a pass counts it afresh.
  const works: { steps: Iterator<void, unknown, void>; done: boolean; made?: unknown; release: (made: never) => void }[] = [];
  let worksSeen = 0;
  const work: PassWork = {
    run(make, use, release) {
      if (stopped) return;
      let item = works[worksSeen++];
      if (!item) {
        item = { steps: make(), done: false, release };
        works.push(item);
      }
      while (!item.done) {
        if (spent()) {
          stopped = true;
          return;
        }
        const step = item.steps.next();
        busy = true;
        if (step.done) [item.done, item.made] = [true, step.value];
      }
      use(item.made as never);
    },
  };
  const target = ctx as unknown as Record<PropertyKey, unknown>;
  const pass = new Proxy(target, {
    get(_, key) {
      if (key === passWork) return work;
      const value = target[key];
      if (typeof value !== "function") return value;
      if (!painting.has(key)) return (...args: unknown[]) => value.apply(target, args);
      return (...args: unknown[]) => {
        const bands = stopped ? null : paintingBands(ctx, key, args);
        for (const band of bands ?? [null]) {
          if (seen++ < painted || stopped) continue;
          if (spent()) {
            stopped = true;
            return;
          }
          if (band) paintInBand(ctx, () => value.apply(target, args), band);
          else value.apply(target, args);
          painted++;
          busy = true;
        }
      };
    },
    set(_, key, value) {
      target[key] = value;
      return true;
    },
  }) as unknown as DrawContext;
  try {
    for (;;) {
      seen = 0;
      worksSeen = 0;
      busy = false;
      stopped = false;
      began = performance.now();
      draw(pass);
      if (!stopped) return;
      yield;
    }
  } finally {
    for (const item of works) {
      if (item.done) item.release(item.made as never);
      else item.steps.return?.();
    }
  }
}
