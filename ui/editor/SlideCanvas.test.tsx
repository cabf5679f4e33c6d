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
