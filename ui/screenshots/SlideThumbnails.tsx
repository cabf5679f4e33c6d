// Small static pictures of a document's first slides for the galleries. Fonts are loaded
// first; a result that a newer change superseded is dropped.

import { useEffect, useRef } from "react";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { cpuCanvas } from "../render/context";
import { renderSlide } from "../render/slide";
import type { SceneDocument } from "../render/types";

export interface SlideThumbnailsProps {
  doc: SceneDocument;
  count: number;
  width?: number;
}

export function SlideThumbnails({ doc, count, width = 78 }: SlideThumbnailsProps) {
  const canvases = useRef<Array<HTMLCanvasElement | null>>([]);
  const height = (width * doc.ref.h) / doc.ref.w;
  useEffect(() => {
    let live = true;
    void loadFonts(fontsOfDoc(doc)).then(() => {
      if (!live) return;
      const d = Math.min(2, window.devicePixelRatio || 1);
      canvases.current.slice(0, count).forEach((canvas, i) => {
        const slide = doc.slides[i];
        if (!canvas || !slide) return;
        canvas.width = Math.floor(width * d);
        canvas.height = Math.round(height * d);
        // Main memory: a GPU surface per thumbnail costs megabytes (see cpuCanvas).
        const ctx = canvas.getContext("2d", cpuCanvas);
        if (ctx) renderSlide(ctx, canvas.width, canvas.height, doc, slide, { locale: "pt-BR" });
      });
    });
    return () => {
      live = false;
    };
  }, [doc, count, width, height]);
  return (
    <div className="vq-thumbs">
      {Array.from({ length: count }, (_, i) => (
        <canvas key={i} ref={(canvas) => void (canvases.current[i] = canvas)} style={{ width, height }} />
      ))}
    </div>
  );
}
