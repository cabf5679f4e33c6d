// The editors' test page's script interface (window.gallery). Values cross as JSON, except the
// files given to `downscale`, which in-page probes build themselves.

import type { ScreenshotProject } from "../../document/project";
import { mainDevice } from "../../document/screens";
import { renderSlide } from "../../render/slide";
import { cardGeometry } from "../../editor/canvasGeometry";
import { downscaleImage } from "../../editor/uploads";
import type { EditingHandle } from "./EditingHarness";
import { savedFiles, type SavedFile } from "./mockupsCapture";
import { fontsOfDoc, loadFonts } from "../../render/fonts";
import { imagesOfDoc, waitForImages } from "../../render/images";
import { exportCanvas } from "../../render/png";
import type { SceneDocument } from "../../render/types";
import { pageEnv } from "../pageEnv";

export interface MountOptions {
  /** Card width in CSS pixels. */
  cssWidth?: number;
  mode?: "set" | "banner";
  /** Slides of the generated project's set (5 by default). */
  slides?: number;
}

export interface FileDescription {
  name: string;
  type: string;
  base64: string;
}

const toFile = (file: File | FileDescription): File =>
  file instanceof File ? file : new File([Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0))], file.name, { type: file.type });

// One task later: lets the page's scheduler run the work that an event queued.
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
}

function pointerEvent(type: string, x: number, y: number): PointerEvent {
  return new PointerEvent(type, {
    bubbles: true,
    cancelable: true,
    clientX: x,
    clientY: y,
    button: 0,
    buttons: 1,
    pointerId: 1,
    isPrimary: true,
  });
}

export interface DragTiming {
  /** From each move to the end of the slide's redraw. */
  ms: number[];
  /** The move's own event handling. */
  handled: number[];
  /** From the move to the start of the redraw. */
  untilDraw: number[];
  otherRedraws: number;
  missed: number;
}

const buttonNamed = (text: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find((button) => button.textContent?.trim().startsWith(text));

/**
 * Exports through the mockups editor's dialog as a user does (page opened with `capture`): the
 * milliseconds from the press of the download button to the bytes handed over, and the file.
 */
async function exportFromDialog(scale: number, format?: "PNG" | "JPG"): Promise<{ ms: number; file: SavedFile }> {
  if (!document.querySelector(".vq-modal")) buttonNamed("Export")?.click();
  await nextTask();
  buttonNamed(`${scale}× · `)?.click();
  if (format) buttonNamed(format)?.click();
  await nextTask();
  const count = savedFiles.length;
  const began = performance.now();
  buttonNamed("Download image")!.click();
  while (savedFiles.length === count) {
    if (performance.now() - began > 170000) throw new Error("No file was handed over.");
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  const file = savedFiles[count]!;
  return { ms: file.at - began, file };
}

/** Milliseconds of renderSlide on a bare canvas of that size and its RGB PNG, per run. */
async function benchBareExport(doc: SceneDocument, width: number, height: number, runs: number): Promise<number[]> {
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(pageEnv, imagesOfDoc(doc));
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const began = performance.now();
    const canvas = pageEnv.createCanvas(width, height) as unknown as HTMLCanvasElement;
    renderSlide({ ctx: canvas.getContext("2d")!, env: pageEnv, width, height, doc, slide: doc.slides[0]!, locale: "pt-BR" });
    await exportCanvas(canvas, "png");
    times.push(performance.now() - began);
  }
  return times;
}

export function editorsApi(
  handle: { current: EditingHandle | null },
  mount: (project: ScreenshotProject | null, options?: MountOptions) => Promise<void>,
) {
  const harness = () => {
    if (!handle.current) throw new Error("No harness is mounted.");
    return handle.current;
  };

  /** Client coordinates of a reference point on a slide's card. */
  const clientPoint = (slide: number, x: number, y: number) => {
    const frame = harness().frame(slide);
    if (!frame) throw new Error(`No slide ${slide} in the strip.`);
    const rect = frame.getBoundingClientRect();
    const g = cardGeometry(rect.width, rect.height / rect.width, harness().api().doc.ref);
    return { x: rect.left + g.offsetX + x * g.scale, y: rect.top + g.offsetY + y * g.scale };
  };

  return {
    mount,
    /** The mockups editor's exports kept on a page opened with `capture`, oldest first. */
    savedFiles: () => savedFiles,
    exportFromDialog,
    benchBareExport,
    project: () => harness().project(),
    steps: () => harness().steps(),
    selection: () => harness().selection(),
    select: (slide: number, layer: string | null) => harness().api().select(slide, layer),
    notice: () => harness().notice(),
    toast: () => harness().toast(),
    clientPoint,
    downscale: (file: File | FileDescription, longest?: number) => downscaleImage(toFile(file), longest),
    /** Reads files into the mounted project as the editor does; the references and the notice shown. */
    async addFiles(files: Array<File | FileDescription>): Promise<{ refs: string[]; notice: string }> {
      const refs = await harness().api().addFiles(files.map(toFile));
      await nextTask();
      return { refs, notice: harness().notice() };
    },

    /**
     * Drags the main device of slide 1 by `moves` pointer moves and gives, per move, the time
     * from the move to the end of that slide's redraw, and how often other slides redrew.
     */
    async benchDrag(moves: number): Promise<DragTiming> {
      const frame = harness().frame(0)!;
      const canvases = [...document.querySelectorAll<HTMLCanvasElement>(".vq-slide-frame canvas")];
      const target = canvases[0]!;
      const device = mainDevice(harness().api().doc.slides[0]!)!;
      const start = clientPoint(0, device.x, device.y);
      const counts = new Map<HTMLCanvasElement, number>();
      const original = HTMLCanvasElement.prototype.getContext;
      let drawStarted = 0;
      HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, ...args: unknown[]) {
        counts.set(this, (counts.get(this) ?? 0) + 1);
        drawStarted = performance.now();
        return (original as (...a: unknown[]) => unknown).apply(this, args);
      } as typeof original;
      const ms: number[] = [];
      const handled: number[] = [];
      const untilDraw: number[] = [];
      let missed = 0;
      try {
        frame.dispatchEvent(pointerEvent("pointerdown", start.x, start.y));
        for (let i = 0; i < 5; i++) await nextTask();
        counts.clear();
        for (let i = 0; i < moves; i++) {
          const before = counts.get(target) ?? 0;
          const offset = (i % 20) - 9.5;
          const began = performance.now();
          frame.dispatchEvent(pointerEvent("pointermove", start.x + offset, start.y + offset));
          handled.push(performance.now() - began);
          while ((counts.get(target) ?? 0) === before && performance.now() - began < 1000) await nextTask();
          (original.call(target, "2d") as CanvasRenderingContext2D).getImageData(0, 0, 1, 1);
          if ((counts.get(target) ?? 0) === before) missed += 1;
          else {
            ms.push(performance.now() - began);
            untilDraw.push(drawStarted - began);
          }
        }
        frame.dispatchEvent(pointerEvent("pointerup", start.x, start.y));
      } finally {
        HTMLCanvasElement.prototype.getContext = original;
      }
      const otherRedraws = canvases.slice(1).reduce((sum, canvas) => sum + (counts.get(canvas) ?? 0), 0);
      return { ms, handled, untilDraw, otherRedraws, missed };
    },

    /**
     * Milliseconds per bare renderSlide of slide 1 into its card's canvas; with `moving`
     * its main device lies somewhere else in every frame, as while it is dragged.
     */
    benchRender(frames: number, moving = false): number[] {
      const api = harness().api();
      // The slide's own canvas in the strip, so that both paths draw into the same kind of surface.
      const canvas = harness().frame(0)!.querySelector("canvas")!;
      const size = { width: canvas.width, height: canvas.height };
      const ctx = canvas.getContext("2d")!;
      const times: number[] = [];
      const slide = api.doc.slides[0]!;
      const device = mainDevice(slide)!;
      for (let i = 0; i < frames; i++) {
        const offset = moving ? (i % 20) - 9.5 : 0;
        const shown = moving
          ? { ...slide, layers: slide.layers.map((l) => (l === device ? { ...l, x: l.x + offset, y: l.y + offset } : l)) }
          : slide;
        const began = performance.now();
        renderSlide({ ctx, env: pageEnv, width: size.width, height: size.height, doc: api.doc, slide: shown, locale: api.locale });
        ctx.getImageData(0, 0, 1, 1);
        times.push(performance.now() - began);
      }
      return times;
    },
  };
}

export type EditorsGallery = ReturnType<typeof editorsApi>;
