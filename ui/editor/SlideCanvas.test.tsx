// @vitest-environment jsdom
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { createRenderEnv } from "../render/env";
import type { SceneDocument } from "../render/types";
import { SlideCanvas } from "./SlideCanvas";
import { RenderEnvContext } from "./useRenderEnv";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
beforeEach(() => {
  // No drawing surface here: the canvases are sized and left blank.
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  host = document.body.appendChild(document.createElement("div"));
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.restoreAllMocks();
});

const doc: SceneDocument = {
  theme: "blank",
  palette: 0,
  ref: { w: 100, h: 200 },
  bg: { type: "solid", color: "#123456" },
  slides: ["a", "b", "c"].map((id) => ({ id, layers: [] })),
} as unknown as SceneDocument;
const env = createRenderEnv({ canvasFactory: () => null });

function Strip({ ids }: { ids: string[] }) {
  const slides = doc.slides.filter((slide) => ids.includes(slide.id));
  return (
    <RenderEnvContext.Provider value={env}>
      {slides.map((slide, index) => (
        <SlideCanvas
          key={slide.id}
          doc={doc}
          slide={slide}
          index={index}
          aspect={2}
          cssWidth={50}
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
    </RenderEnvContext.Provider>
  );
}

it("lets go of the pixels of a slide's canvas once the slide leaves the strip, and the others keep theirs", () => {
  act(() => root.render(<Strip ids={["a", "b", "c"]} />));
  const [a, b, c] = [...host.querySelectorAll("canvas")];
  act(() => root.render(<Strip ids={["a", "c"]} />));
  expect([a, b, c].map((canvas) => canvas!.width > 0 && canvas!.height > 0)).toEqual([true, false, true]);
});

it("hands a drag's moves on with the time of their pointer events, however late the frame", () => {
  vi.useFakeTimers({ toFake: ["Date", "setTimeout", "requestAnimationFrame"], now: 10_000 });
  try {
    const box = { id: "box", type: "shape", shape: "rect", x: 50, y: 100, w: 60, h: 60, fill: "#ffffff" };
    const slide = { id: "a", layers: [box] } as unknown as SceneDocument["slides"][number];
    const edits: number[] = [];
    act(() =>
      root.render(
        <RenderEnvContext.Provider value={env}>
          <SlideCanvas
            doc={{ ...doc, slides: [slide] }}
            slide={slide}
            index={0}
            aspect={2}
            cssWidth={50}
            locale="en"
            version={0}
            selectedLayer={null}
            active
            interactive
            onSelect={() => undefined}
            onEdit={(_index, _layer, _mutation, _key, at) => edits.push(at)}
            onDropFile={() => undefined}
          />
        </RenderEnvContext.Provider>,
      ),
    );
    const frame = host.querySelector(".vq-slide-frame")!;
    const pointer = (type: string, x: number) =>
      act(() => void frame.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, clientX: x, clientY: 50 })));
    pointer("pointerdown", 25);
    // Three moves 16 ms apart, and the frame after them comes a second and a half later.
    for (const x of [26, 27, 28]) {
      vi.setSystemTime(Date.now() + 16);
      pointer("pointermove", x);
    }
    vi.setSystemTime(11_500);
    act(() => void vi.advanceTimersByTime(20));
    pointer("pointermove", 29);
    pointer("pointerup", 29);
    expect(edits).toEqual([10_048, 11_520]);
  } finally {
    vi.useRealTimers();
  }
});
