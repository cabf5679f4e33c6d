// A small picture of a slide in the store preview. While the strip shows the same slide, the
// picture is the strip's freshly drawn canvas scaled down by one drawImage, made after the
// frame that showed the edit (and no more often than the copy scheduler allows), so a key in
// the editor costs the preview nothing in its own commit. A slide that the strip does not
// show (the set while the banner is edited, the banner while the set is) is drawn once here.

import { memo, useEffect, useLayoutEffect, useRef } from "react";
import { cpuCanvas } from "../../render/context";
import { renderSlide } from "../../render/slide";
import type { SceneDocument, Slide } from "../../render/types";
import { fitBacking } from "../../editor/canvasGeometry";
import { copyScheduler, paintedSlides } from "../../editor/paintedSlides";
import { useReleaseWhenGone } from "../../editor/useReleaseWhenGone";
import { useRenderEnv } from "../../editor/useRenderEnv";

export interface SlideCopyProps {
  doc: SceneDocument;
  slide: Slide;
  aspect: number;
  cssWidth: number;
  locale: string;
  version: number;
}

// The strip's canvas is copied only when its shape is the copy's (within rounding).
const sameShape = (a: { width: number; height: number }, b: { width: number; height: number }) =>
  Math.abs(a.height / a.width - b.height / b.width) < 0.02;

function SlideCopyView({ doc, slide, aspect, cssWidth, locale, version }: SlideCopyProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const env = useRenderEnv();
  const latest = useRef({ env, doc, slide, locale });
  latest.current = { env, doc, slide, locale };
  const job = useRef<() => void>(null);
  job.current ??= () => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext("2d", cpuCanvas);
    if (!canvas || !ctx || canvas.width === 0) return;
    const now = latest.current;
    const source = paintedSlides.find(now.slide.id, now.slide);
    if (source && sameShape(source, canvas)) {
      ctx.save();
      ctx.imageSmoothingQuality = "high";
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      ctx.drawImage(source, 0, 0, canvas.width, canvas.height);
      ctx.restore();
    } else if (!paintedSlides.awaited(now.slide.id)) {
      // A slide that the strip is about to draw is copied when it publishes it.
      renderSlide(ctx, now.env, canvas.width, canvas.height, now.doc, now.slide, { locale: now.locale });
    }
  };

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    fitBacking(canvas, cssWidth, aspect, window.devicePixelRatio);
    copyScheduler.schedule(job.current!);
  }, [doc.bg, doc.ref, slide, locale, version, cssWidth, aspect]);

  // The strip drawing this slide again (a picture that arrived, a font) is a reason to copy too.
  useEffect(() => {
    const run = job.current!;
    const stop = paintedSlides.subscribe(slide.id, () => copyScheduler.schedule(run));
    return () => {
      stop();
      copyScheduler.cancel(run);
    };
  }, [slide.id]);

  useReleaseWhenGone(() => [canvasRef.current], []);

  const height = cssWidth * aspect;
  return (
    <div className="vq-slide" style={{ width: cssWidth }}>
      <div className="vq-slide-frame" style={{ position: "relative", width: cssWidth, height }}>
        <canvas ref={canvasRef} style={{ display: "block", width: cssWidth, height }} />
      </div>
    </div>
  );
}

export const SlideCopy = memo(SlideCopyView);
