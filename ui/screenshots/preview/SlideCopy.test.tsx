// @vitest-environment jsdom
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { createRenderEnv } from "../../render/env";
import type { SceneDocument, Slide } from "../../render/types";
import { SlideCanvas } from "../../editor/SlideCanvas";
import { RenderEnvContext } from "../../editor/useRenderEnv";
import { SlideCopy } from "./SlideCopy";

// The store preview's copies beside the editor's strip, in the order the page runs them: each
// canvas carries the id of the slide drawn on it (a drawing stamps it, a copy takes its source's
// stamp, a clear or a new size wipes it), and after every task each copy shows its slide once
// the strip's canvas does, and before that its slide or the slide's background, never another
// slide and never an empty frame.

const stamps = new WeakMap<object, string>();
vi.mock("../../render/layeredSlide", async (original) => ({
  ...(await original<typeof import("../../render/layeredSlide")>()),
  renderSlideLayered: (ctx: { canvas: object }, ...rest: unknown[]) => void stamps.set(ctx.canvas, (rest[4] as Slide).id),
}));
vi.mock("../../render/slide", async (original) => ({
  ...(await original<typeof import("../../render/slide")>()),
  renderSlide: ({ ctx, slide }: { ctx: { canvas: object }; slide: Slide }) => void stamps.set(ctx.canvas, slide.id),
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const contexts = new WeakMap<HTMLCanvasElement, object>();
let host: HTMLDivElement;
let root: Root;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "performance"] });
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    const canvas = this;
    if (!contexts.has(canvas))
      contexts.set(canvas, {
        canvas,
        save() {},
        restore() {},
        clearRect: () => void stamps.delete(canvas),
        drawImage: (source: object) => void stamps.set(canvas, stamps.get(source)!),
      });
    return contexts.get(canvas) as never;
  });
  // A canvas given a new size loses its pixels.
  for (const side of ["width", "height"] as const) {
    const own = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side)!;
    vi.spyOn(HTMLCanvasElement.prototype, side, "set").mockImplementation(function (this: HTMLCanvasElement, value: number) {
      stamps.delete(this);
      own.set!.call(this, value);
    });
  }
  host = document.body.appendChild(document.createElement("div"));
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const env = createRenderEnv({ canvasFactory: () => null });
const documentOf = (prefix: string, color: string, ref = { w: 100, h: 200 }): SceneDocument =>
  ({
    theme: "blank",
    palette: 0,
    ref,
    bg: { type: "solid", color },
    slides: [1, 2, 3].map((n) => ({ id: `${prefix}${n}`, layers: [] })),
  }) as unknown as SceneDocument;

function Editor({ doc, aspect }: { doc: SceneDocument; aspect: number }) {
  return (
    <RenderEnvContext.Provider value={env}>
      <div className="strip">
        {doc.slides.map((slide, index) => (
          <SlideCanvas
            key={slide.id}
            doc={doc}
            slide={slide}
            index={index}
            aspect={aspect}
            cssWidth={120}
            locale="en"
            version={0}
            selectedLayer={null}
            active={index === 0}
            interactive
            onSelect={() => undefined}
            onEdit={() => undefined}
            onDropFile={() => undefined}
          />
        ))}
      </div>
      <div className="preview">
        {doc.slides.map((slide, index) => (
          <SlideCopy key={index} doc={doc} slide={slide} aspect={aspect} cssWidth={60} locale="en" version={0} />
        ))}
      </div>
    </RenderEnvContext.Provider>
  );
}

// What each picture shows: its stamp, or for an empty copy the background of its frame.
const cssColor = (color: string) => {
  const probe = document.createElement("div");
  probe.style.background = color;
  return probe.style.background;
};
const shown = (selector: string) =>
  [...host.querySelectorAll<HTMLCanvasElement>(`${selector} canvas`)].map(
    (canvas) => stamps.get(canvas) ?? `background ${(canvas.parentElement as HTMLElement).style.background || "none"}`,
  );

/** Runs the page's tasks and frames one at a time, checking the copies after each. */
function runChecking(doc: SceneDocument, background: string) {
  const ids = doc.slides.map((slide) => slide.id);
  for (let turn = 0; turn < 200; turn++) {
    const strip = shown(".strip");
    const faults = shown(".preview").flatMap((copy, i) =>
      copy === ids[i] || (copy === background && strip[i] !== ids[i]) ? [] : [`copy ${i + 1}: ${copy}, strip: ${strip[i]}`],
    );
    expect(faults).toEqual([]);
    if (vi.getTimerCount() === 0) return;
    act(() => void vi.advanceTimersToNextTimer());
  }
  throw new Error("the page never went quiet");
}

it.each([
  ["a new theme, at the same size", documentOf("t", "#eeeeee"), 2],
  ["another size", documentOf("s", "#eeeeee", { w: 200, h: 300 }), 1.5],
])("after %s, every copy shows its new slide no later than the strip, and its background until then", (_, next, aspect) => {
  const first = documentOf("f", "#111111");
  act(() => root.render(<Editor doc={first} aspect={2} />));
  runChecking(first, `background ${cssColor("#111111")}`);
  expect(shown(".preview")).toEqual(["f1", "f2", "f3"]);
  act(() => root.render(<Editor doc={next} aspect={aspect} />));
  runChecking(next, `background ${cssColor("#eeeeee")}`);
  expect(shown(".preview")).toEqual(next.slides.map((slide) => slide.id));
});
