// A small picture of a slide in the store preview. While the strip shows the same slide, the
// picture is the strip's freshly drawn canvas scaled down by one drawImage. A slide the copy
// does not show yet (a new theme, another size, the editor opening) is copied in the very task
// in which the strip draws it, so the copy is never behind the strip; until then the frame shows
// the slide's background, not the picture of another slide. An edit of the slide the copy shows
// (a key, a drag) is copied after the frame that showed it, no more often than the copy
// scheduler allows, so a key in the editor costs the preview nothing in its own commit. A slide
// that the strip does not show (the set while the banner is edited, the banner while the set
// is) is drawn here, at the scheduler's pace.

import { memo, useEffect, useLayoutEffect, useRef } from "react";
import { cpuCanvas } from "../../render/context";
import { backgroundCss } from "../../render/background";
import { renderSlide } from "../../render/slide";
import type { Background, SceneDocument, Slide } from "../../render/types";
import { fitBacking } from "../../editor/canvasGeometry";
import { paintedSlides } from "../../editor/paintedSlides";
import { copyScheduler } from "./copyScheduler";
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

// Under the canvas, the slide's background in CSS: a picture background gives its colour, so
// the frame never decodes a large picture of its own.
const frameBackground = (bg: Background) => (bg.type === "image" ? { ...bg, src: null } : bg);

/** The inputs of the picture a copy's canvas holds. */
interface Held {
  slide: Slide;
  bg: Background;
  ref: SceneDocument["ref"];
  version: number;
  locale: string;
}

const heldOf = ({ doc, slide, locale, version }: Omit<SlideCopyProps, "aspect" | "cssWidth">): Held => ({
  slide,
  bg: doc.bg,
  ref: doc.ref,
  version,
  locale,
});

const sameHeld = (a: Held, b: Held) =>
  a.slide === b.slide && a.bg === b.bg && a.ref === b.ref && a.version === b.version && a.locale === b.locale;

/** The strip's canvas showing exactly this slide, when it has the copy's shape. */
function stripPicture(slide: Slide, canvas: HTMLCanvasElement): HTMLCanvasElement | null {
  const painted = paintedSlides.find(slide.id, slide);
  return painted && sameShape(painted, canvas) ? painted : null;
}

function SlideCopyView({ doc, slide, aspect, cssWidth, locale, version }: SlideCopyProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const env = useRenderEnv();
  const latest = useRef({ env, doc, slide, locale, version });
  latest.current = { env, doc, slide, locale, version };
  // Null while the canvas is blank.
  const held = useRef<Held | null>(null);

  // Copies the strip's picture of the latest slide, or draws a slide the strip does not show.
  const paint = useRef<() => void>(null);
  paint.current ??= () => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext("2d", cpuCanvas);
    if (!canvas || !ctx || canvas.width === 0) return;
    const now = latest.current;
    const from = stripPicture(now.slide, canvas);
    if (from) {
      ctx.save();
      ctx.imageSmoothingQuality = "high";
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      ctx.drawImage(from, 0, 0, canvas.width, canvas.height);
      ctx.restore();
    } else if (!paintedSlides.awaited(now.slide.id)) {
      renderSlide({ ctx, env: now.env, width: canvas.width, height: canvas.height, doc: now.doc, slide: now.slide, locale: now.locale });
    } else {
      // The strip is about to draw the slide: it is copied when the strip publishes it.
      return;
    }
    held.current = heldOf(now);
  };

  // Asked when the inputs change (`changed`) and whenever the strip draws the slide.
  const update = useRef<(changed: boolean) => void>(null);
  update.current ??= (changed) => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const was = held.current;
    const next = heldOf(latest.current);
    if (changed && was && sameHeld(was, next)) return;
    const from = stripPicture(next.slide, canvas);
    const edit = was !== null && was.slide.id === next.slide.id && (was.slide !== next.slide || was.bg !== next.bg || was.ref !== next.ref);
    // Another slide, or the one shown drawn again (a picture or a font arrived, another
    // language): at once, in step with the strip. An edit of the slide shown, or a slide drawn
    // here: at the scheduler's pace, the picture of another slide cleared meanwhile.
    if (from && !edit) {
      copyScheduler.cancel(paint.current!);
      paint.current!();
      return;
    }
    if (was && was.slide.id !== next.slide.id) {
      canvas.getContext("2d", cpuCanvas)?.clearRect(0, 0, canvas.width, canvas.height);
      held.current = null;
    }
    if (from || !paintedSlides.awaited(next.slide.id)) copyScheduler.schedule(paint.current!);
  };

  // Subscribed within the commit that shows the slide, so that no drawing of the strip after it
  // goes unheard.
  useLayoutEffect(() => paintedSlides.subscribe(slide.id, () => update.current!(false)), [slide.id]);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const { width, height } = canvas;
    const size = fitBacking(canvas, cssWidth, aspect, window.devicePixelRatio);
    if (size.width !== width || size.height !== height) held.current = null;
    update.current!(true);
  }, [doc.bg, doc.ref, slide, locale, version, cssWidth, aspect]);

  useEffect(() => {
    const waiting = paint.current!;
    return () => copyScheduler.cancel(waiting);
  }, []);

  useReleaseWhenGone(() => [canvasRef.current], []);

  const height = cssWidth * aspect;
  return (
    <div className="vq-slide" style={{ width: cssWidth }}>
      <div
        className="vq-slide-frame"
        style={{ position: "relative", width: cssWidth, height, background: backgroundCss(env, frameBackground(slide.bg ?? doc.bg)) }}
      >
        <canvas ref={canvasRef} style={{ display: "block", width: cssWidth, height }} />
      </div>
    </div>
  );
}

export const SlideCopy = memo(SlideCopyView);
