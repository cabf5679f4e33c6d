// Small static pictures of a document's first slides for the galleries. Fonts are loaded
// first; a result that a newer change superseded is dropped. Given the page's drawing queue, the
// pictures are drawn in its turn once they are in view, one slide per turn. Pictures drawn before
// the sample screens' font arrived are drawn once more when it does.

import "./panels/cards.css";
import { useEffect, useRef } from "react";
import type { DrawQueue } from "../foundation/drawQueue";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { cpuCanvas } from "../render/context";
import { onDrawingInput } from "../render/images";
import { screensInTheirFont } from "../render/screens/cache";
import { renderSlide } from "../render/slide";
import type { SceneDocument } from "../render/types";
import { useReleaseWhenGone } from "./useReleaseWhenGone";
import { useRenderEnv } from "./useRenderEnv";

export interface SlideThumbnailsProps {
  doc: SceneDocument;
  count: number;
  width?: number;
  queue?: DrawQueue;
}

export function SlideThumbnails({ doc, count, width = 78, queue }: SlideThumbnailsProps) {
  const canvases = useRef<Array<HTMLCanvasElement | null>>([]);
  const root = useRef<HTMLDivElement>(null);
  const env = useRenderEnv();
  const height = (width * doc.ref.h) / doc.ref.w;
  useEffect(() => {
    let live = true;
    let early = false;
    const draw = async (turn?: () => Promise<void>) => {
      await loadFonts(fontsOfDoc(doc));
      early = !screensInTheirFont(env);
      const d = Math.min(2, window.devicePixelRatio || 1);
      for (const [i, canvas] of canvases.current.slice(0, count).entries()) {
        const slide = doc.slides[i];
        if (!live) return;
        if (!canvas || !slide) continue;
        canvas.width = Math.floor(width * d);
        canvas.height = Math.round(height * d);
        // Main memory: a GPU surface per thumbnail costs megabytes (see cpuCanvas).
        const ctx = canvas.getContext("2d", cpuCanvas);
        if (ctx) renderSlide({ ctx, env, width: canvas.width, height: canvas.height, doc, slide, locale: "pt-BR" });
        await turn?.();
      }
    };
    const element = root.current;
    const start = () => (queue && element ? queue.add(element, draw) : (void draw().catch(() => undefined), undefined));
    let withdraw = start();
    const stopListening = onDrawingInput(env, () => {
      if (!early || !screensInTheirFont(env)) return;
      early = false;
      withdraw?.();
      withdraw = start();
    });
    return () => {
      live = false;
      stopListening();
      withdraw?.();
    };
  }, [env, doc, count, width, height, queue]);
  useReleaseWhenGone(() => canvases.current.slice(0, count), [count]);
  return (
    <div className="vq-thumbs" ref={root}>
      {Array.from({ length: count }, (_, i) => (
        <canvas key={i} ref={(canvas) => void (canvases.current[i] = canvas)} style={{ width, height }} />
      ))}
    </div>
  );
}
