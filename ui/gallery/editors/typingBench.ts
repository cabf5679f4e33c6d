// The typing benchmark's page side: the screenshot editor mounted on a generated set, text
// typed into the text panel's text area, and the time from each key to the end of the edited
// slide's redraw, beside the bare renderSlide of that slide at the card's size.

import { screenshotProjectKey, type ScreenshotProject } from "../../document";
import { renderSlide } from "../../render/slide";
import { pageEnv } from "../pageEnv";

export interface TypingTiming {
  /** From each key to the end of the edited slide's redraw. */
  ms: number[];
  /** Bare renderSlide of the edited slide into a canvas of the card's drawing size. */
  bare: number[];
  /** Keys after which the slide did not redraw within a second. */
  missed: number;
}

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
}

async function until(check: () => boolean, timeoutMs = 5000): Promise<void> {
  const deadline = performance.now() + timeoutMs;
  while (!check() && performance.now() < deadline) await nextTask();
  if (!check()) throw new Error("The editor did not reach the expected state.");
}

export function typingBench(mount: (projectId: string, project: ScreenshotProject) => void) {
  return {
    /** Mounts the screenshot editor on `project`, stored under a bench project id, with the title of slide 1 in the text panel. */
    async openTextPanel(project: ScreenshotProject): Promise<void> {
      localStorage.setItem(screenshotProjectKey("bench"), JSON.stringify(project));
      mount("bench", project);
      await until(() => document.querySelectorAll(".vq-rail button").length > 0);
      [...document.querySelectorAll<HTMLButtonElement>(".vq-rail button")].find((b) => b.textContent === "Text")!.click();
      await until(() => document.querySelector(".vq-panel .vq-pick") !== null);
      document.querySelector<HTMLButtonElement>(".vq-panel .vq-pick")!.click();
      await until(() => document.querySelector(".vq-panel textarea") !== null);
      await document.fonts.ready;
    },

    /** Types `keys` characters at the end of the text, one per task, timing each redraw. */
    async benchTyping(keys: number, frames: number): Promise<TypingTiming> {
      const area = document.querySelector<HTMLTextAreaElement>(".vq-panel textarea")!;
      const target = document.querySelector<HTMLCanvasElement>(".vq-slide-frame canvas")!;
      const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
      const original = HTMLCanvasElement.prototype.getContext;
      let draws = 0;
      HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, ...args: unknown[]) {
        if (this === target) draws += 1;
        return (original as (...a: unknown[]) => unknown).apply(this, args);
      } as typeof original;
      const ms: number[] = [];
      let missed = 0;
      try {
        area.focus();
        for (let i = 0; i < keys; i++) {
          const before = draws;
          const key = "abcdefghij"[i % 10]!;
          const began = performance.now();
          area.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
          setValue.call(area, area.value + key);
          area.dispatchEvent(new InputEvent("input", { bubbles: true, data: key, inputType: "insertText" }));
          area.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true }));
          while (draws === before && performance.now() - began < 1000) await nextTask();
          (original.call(target, "2d") as CanvasRenderingContext2D).getImageData(0, 0, 1, 1);
          if (draws === before) missed += 1;
          else ms.push(performance.now() - began);
          await nextTask();
        }
      } finally {
        HTMLCanvasElement.prototype.getContext = original;
      }
      // The bare render of the slide as typed, once the editor has written it.
      await new Promise((done) => setTimeout(done, 700));
      const project = JSON.parse(localStorage.getItem(screenshotProjectKey("bench"))!) as ScreenshotProject;
      const doc = project.profiles["ios-phone"]!;
      const canvas = document.createElement("canvas");
      canvas.width = target.width;
      canvas.height = target.height;
      const ctx = canvas.getContext("2d")!;
      const bare: number[] = [];
      for (let i = 0; i < frames; i++) {
        const began = performance.now();
        renderSlide({ ctx, env: pageEnv, width: canvas.width, height: canvas.height, doc, slide: doc.slides[0]!, locale: project.locale });
        ctx.getImageData(0, 0, 1, 1);
        bare.push(performance.now() - began);
      }
      return { ms, bare, missed };
    },
  };
}
