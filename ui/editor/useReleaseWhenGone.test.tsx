// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, useRef } from "react";
import { createRoot, type Root } from "react-dom/client";
import { useReleaseWhenGone } from "./useReleaseWhenGone";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
beforeEach(() => {
  host = document.body.appendChild(document.createElement("div"));
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

// A view of `count` canvases, each drawn at 40 × 30, as the strip and the galleries keep them.
function Canvases({ count }: { count: number }) {
  const canvases = useRef<Array<HTMLCanvasElement | null>>([]);
  useReleaseWhenGone(() => canvases.current.slice(0, count), [count]);
  return (
    <div>
      {Array.from({ length: count }, (_, i) => (
        <canvas key={i} width={40} height={30} ref={(canvas) => void (canvases.current[i] = canvas)} />
      ))}
    </div>
  );
}

const size = (canvas: HTMLCanvasElement) => `${canvas.width}x${canvas.height}`;

describe("canvases that leave the page", () => {
  it.each([
    { change: "the view unmounts", next: null, sizes: ["0x0", "0x0"] },
    { change: "the view shows one canvas fewer", next: 1, sizes: ["40x30", "0x0"] },
    { change: "the view shows one canvas more", next: 3, sizes: ["40x30", "40x30"] },
    { change: "the view draws again with the same canvases", next: 2, sizes: ["40x30", "40x30"] },
  ])("lose their pixels at once, and those still shown keep them, when $change", ({ next, sizes }) => {
    act(() => root.render(<Canvases count={2} />));
    const first = [...host.querySelectorAll("canvas")];
    act(() => root.render(next === null ? null : <Canvases count={next} />));
    expect(first.map(size)).toEqual(sizes);
  });
});
