import { describe, expect, it } from "vitest";
import { busyPage, freshFolder, openScreenshotEditor, waitFor, type AppSession } from "./harness";

// The store preview beside the editor in the real window, on a page kept busy: after a new theme
// and after a switch to the iPad size, every copy in the preview shows its slide as soon as the
// editor's own canvas of that slide does, its background until then, never the slide it showed
// before and never an empty frame.

// One pixel near the top-left corner of a canvas, where the slide's background shows.
type Pixel = [number, number, number, number];
interface Sample {
  t: number;
  strip: Pixel[];
  /** The preview's copies: the slide (from 0) each shows, its pixel, and whether its frame shows the checkerboard. */
  copies: { slide: number; px: Pixel; checker: boolean }[];
}

// Samples every slide canvas of the strip and of the preview at each frame and every 20 ms, in
// tasks of their own: a sample sees what a task of the page left on screen.
const startWatching = `
  const samples = [];
  const t0 = performance.now();
  const pixel = (canvas) => {
    if (!canvas.width || !canvas.height) return [0, 0, 0, 0];
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    return [...ctx.getImageData(Math.floor(canvas.width * 0.03), Math.floor(canvas.height * 0.02), 1, 1).data];
  };
  const sample = () => {
    const strip = [...document.querySelectorAll('.vq-strip .vq-slide canvas')].map(pixel);
    const copies = [...document.querySelectorAll('.vq-store .vq-st-row button')].map((button) => {
      const px = pixel(button.querySelector('canvas'));
      const frame = getComputedStyle(button.querySelector('.vq-slide-frame'));
      return { slide: Number(button.getAttribute('aria-label').match(/\\d+/)[0]) - 1, px, checker: px[3] < 255 && frame.backgroundImage.includes('rgb(43, 43, 51)') };
    });
    samples.push({ t: performance.now() - t0, strip, copies });
  };
  window.previewWatch = { samples, stop: false };
  const frame = () => { sample(); if (!window.previewWatch.stop) requestAnimationFrame(frame); };
  const tick = () => { sample(); if (!window.previewWatch.stop) setTimeout(tick, 20); };
  requestAnimationFrame(frame);
  tick();
  return null`;

const close = (a: Pixel, b: Pixel) => a.every((value, i) => Math.abs(value - b[i]!) <= 24);

/** Starts watching, makes the change, and gives the samples once the strip and the preview are still. */
async function watchChange(app: AppSession, change: string): Promise<Sample[]> {
  await app.execute(startWatching);
  await app.execute(change);
  // Still: the strip has drawn every slide, and a second later nothing has changed.
  const still = `const s = window.previewWatch.samples; const last = s.at(-1);
    if (!last.strip.length || last.strip.some((px) => px[3] < 255)) return false;
    const before = s.findLast((sample) => sample.t < last.t - 1000);
    return !!before && JSON.stringify(before.strip) === JSON.stringify(last.strip) && JSON.stringify(before.copies) === JSON.stringify(last.copies)`;
  await waitFor(app, still);
  return app.execute<Sample[]>("window.previewWatch.stop = true; return window.previewWatch.samples");
}

/** The samples at which a copy showed something other than its slide as the editor then showed it. */
function faults(samples: Sample[], before: Pixel[]): string[] {
  const after = samples.at(-1)!.strip;
  return samples.flatMap(({ t, strip, copies }) =>
    copies.flatMap(({ slide, px, checker }) => {
      const drawn = strip[slide]!;
      const fault = checker
        ? "an empty frame"
        : // The strip shows the new slide: so does the copy.
          close(drawn, after[slide]!) && drawn[3] === 255 && !close(px, after[slide]!)
          ? "not the slide the editor shows"
          : // The strip has let the old slide go: so has the copy.
            !close(drawn, before[slide]!) && close(px, before[slide]!) && !close(px, after[slide]!)
            ? "the slide it showed before"
            : "";
      return fault ? [`${Math.round(t)} ms, slide ${slide + 1}: ${fault}`] : [];
    }),
  );
}

describe("the store preview beside the editor", () => {
  it("shows the new slides no later than the editor's canvas, after a theme and after a size switch", async () => {
    const app = await openScreenshotEditor(freshFolder("preview"));
    await waitFor(app, "return document.querySelectorAll('.vq-store .vq-st-row canvas').length > 0");
    // The theme turns the dark slides light; the iPad's set starts from that theme.
    const steps = [
      {
        name: "a theme",
        change:
          "[...document.querySelectorAll('.vq-theme')].find((card) => card.querySelector('b').textContent === 'Focus').click(); return null",
        recolours: true,
      },
      {
        name: "the iPad size",
        change: `const select = document.querySelector('select[aria-label="Device and size"]');
          select.value = 'ios-ipad-13'; select.dispatchEvent(new Event('change', { bubbles: true })); return null`,
        recolours: false,
      },
    ];
    let before = (await watchChange(app, "return null")).at(-1)!.strip;
    await app.execute(busyPage);
    for (const { name, change, recolours } of steps) {
      const samples = await watchChange(app, change);
      const after = samples.at(-1)!;
      expect(close(after.strip[0]!, before[0]!), name).toBe(!recolours);
      const found = faults(samples, before);
      expect(found.slice(0, 5), `${name}: ${found.length} faulty samples`).toEqual([]);
      expect(
        after.copies.map(({ slide, px }) => close(px, after.strip[slide]!)),
        name,
      ).toEqual(after.copies.map(() => true));
      before = after.strip;
    }
    await app.close();
  });
});
