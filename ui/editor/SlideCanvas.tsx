// The one interactive view of a slide: it sizes its canvas, hands it to renderSlide, and turns
// pointer and drop gestures into calls of the geometry functions and its three callbacks. It
// is memoised on its drawing inputs, so an edit redraws only the slides it changed.
//
// A drag draws its moves here at once, on a copy of the slide kept for the drag, and hands the
// latest move to `onEdit` once a frame after the paint, so the editor renders at most once a
// frame. A slide published on the `live` channel (a key in a text field, after the frame that
// shows the key) is drawn as it comes, ahead of the editor's render. A slide that draws the same
// as the one on the canvas is not drawn again.

import "./stage.css";
import { flushSync } from "react-dom";
import { memo, useEffect, useLayoutEffect, useRef, useState, type DragEvent, type PointerEvent } from "react";
import { cpuCanvas } from "../render/context";
import { layeredCache, measureKept, releaseLayered, renderSlideLayered } from "../render/layeredSlide";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import {
  fitBacking,
  cardGeometry,
  dragStep,
  guideLeft,
  hitTest,
  imageFiles,
  overlayBox,
  pressMode,
  sameCanvasInputs,
  sameDropTarget,
  startDrag,
  toReference,
  type CanvasInputs,
  type DragMode,
  type DragState,
  type OverlayBox,
  type Point,
} from "./canvasGeometry";
import { deviceAt } from "../document/documentEdits";
import { laterDraws } from "./laterDraws";
import { afterNextPaint, createCoalescer, editedSlide, sameDrawing, type SlideChannel } from "./liveEdits";
import { paintedSlides } from "./paintedSlides";
import { useReleaseWhenGone } from "./useReleaseWhenGone";
import { useRenderEnv } from "./useRenderEnv";

export interface SlideCanvasProps extends Omit<CanvasInputs, "doc"> {
  doc: SceneDocument;
  onSelect(index: number, layerId: string | null): void;
  /** `at`: when the pointer moved (ms since the epoch); the edit reaches the history after the paint. */
  onEdit(index: number, layerId: string, mutation: (layer: Layer) => void, key: string, at: number): void;
  onDropFile(index: number, point: Point, files: File[]): void;
  /** Slides of the editor's edits that come ahead of its render. */
  live?: SlideChannel;
}

interface MoveEdit {
  index: number;
  layerId: string;
  mutate: (layer: Layer) => void;
  key: string;
  at: number;
}

const corners = ["nw", "ne", "sw", "se"] as const;
const cornerStyle = (corner: (typeof corners)[number]) => ({
  position: "absolute" as const,
  width: 14,
  height: 14,
  left: corner.endsWith("w") ? -7 : undefined,
  right: corner.endsWith("e") ? -7 : undefined,
  top: corner.startsWith("n") ? -7 : undefined,
  bottom: corner.startsWith("s") ? -7 : undefined,
});

const boxStyle = (box: OverlayBox) => ({
  position: "absolute" as const,
  left: box.left,
  top: box.top,
  width: box.width,
  height: box.height,
  transform: box.rot ? `rotate(${box.rot}deg)` : undefined,
});

const carriesFiles = (event: DragEvent) => [...event.dataTransfer.types].includes("Files");

function SlideCanvasView(props: SlideCanvasProps) {
  const { doc, slide, index, aspect, cssWidth, locale, version, selectedLayer, active, interactive } = props;
  const latest = useRef(props);
  latest.current = props;
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const frameRef = useRef<HTMLDivElement>(null);
  // The drag and the frame's place on the page when it began: reading the place at every move
  // would make the engine lay the page out again after each redraw.
  const drag = useRef<{ state: DragState; rect: DOMRect } | null>(null);
  const [guide, setGuide] = useState(false);
  const [over, setOver] = useState(false);
  const [dropBox, setDropBox] = useState<OverlayBox | null>(null);
  // The slide as the drag has moved it, and a slide from the live channel with the slide it came
  // after (it gives way once the editor renders a newer one).
  const [dragSlide, setDragSlide] = useState<Slide | null>(null);
  const [liveSlide, setLiveSlide] = useState<{ after: Slide; slide: Slide } | null>(null);
  const shown = dragSlide ?? (liveSlide && liveSlide.after === slide ? liveSlide.slide : slide);
  const shownRef = useRef(shown);
  shownRef.current = shown;
  const geometry = cardGeometry(cssWidth, aspect, doc.ref);
  const env = useRenderEnv();
  const measure = (layer: Layer) => measureKept(env, layer, locale, version);

  // What a text edit or a drag does not change is kept as one picture (see layeredSlide.ts).
  const layers = useRef(layeredCache());
  useEffect(() => {
    const cache = layers.current;
    return () => releaseLayered(env, cache);
  }, [env]);

  // Draws the slide as shown (the props', the drag's or the live one), unless the canvas shows a
  // slide that draws the same under the same inputs.
  const drawn = useRef(false);
  const onCanvas = useRef<{ inputs: unknown[]; slide: Slide } | null>(null);
  const draw = useRef<() => void>(null);
  draw.current ??= () => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const now = latest.current;
    const target = shownRef.current;
    const inputs = [env, now.doc.bg, now.doc.ref, now.locale, now.version, now.cssWidth, now.aspect, window.devicePixelRatio];
    const last = onCanvas.current;
    if (!last || !drawn.current || inputs.some((input, i) => input !== last.inputs[i]) || !sameDrawing(last.slide, target)) {
      const size = fitBacking(canvas, now.cssWidth, now.aspect, window.devicePixelRatio);
      const ctx = canvas.getContext("2d", cpuCanvas);
      if (!ctx) return paintedSlides.withdraw(now.slide.id, canvas);
      drawn.current = true;
      renderSlideLayered(ctx, env, size.width, size.height, now.doc, target, { locale: now.locale }, layers.current, now.version);
      onCanvas.current = { inputs, slide: target };
    }
    // The store preview copies these pixels after the frame instead of drawing the slide again,
    // once the editor's slide is the one they show.
    if (!now.interactive) return;
    if (sameDrawing(onCanvas.current!.slide, now.slide)) paintedSlides.publish(now.slide.id, now.slide, canvas);
    else paintedSlides.expect(now.slide.id);
  };

  const { bg, ref } = doc;
  useLayoutEffect(() => {
    // When the view opens, the slide in focus is drawn in its first frame and the others after
    // it (see laterDraws.ts); from then on each change is drawn in the frame that shows it.
    if (!drawn.current && !latest.current.active) {
      if (latest.current.interactive) paintedSlides.expect(slide.id);
      laterDraws.schedule(draw.current!);
      return;
    }
    laterDraws.cancel(draw.current!);
    draw.current!();
  }, [env, bg, ref, slide, shown, locale, version, cssWidth, aspect, interactive]);

  // A waiting slide that comes into focus is drawn at once.
  useLayoutEffect(() => {
    if (!active || !laterDraws.waiting(draw.current!)) return;
    laterDraws.cancel(draw.current!);
    draw.current!();
  }, [active]);

  useEffect(() => {
    const canvas = canvasRef.current;
    return () => {
      if (canvas) paintedSlides.withdraw(slide.id, canvas);
    };
  }, [slide.id]);

  useReleaseWhenGone(() => [canvasRef.current], []);

  useEffect(() => {
    const waiting = draw.current!;
    return () => laterDraws.cancel(waiting);
  }, []);

  const { live } = props;
  useEffect(
    () => live?.subscribe(slide.id, (next) => setLiveSlide(next && { after: latest.current.slide, slide: next })),
    [live, slide.id],
  );

  // The drag's latest move reaches the editor once a frame, after the paint, and at its end. It
  // carries the time of its pointer event: while frames come slowly, the moves are still less
  // than the join window apart, and the drag stays one undo step.
  const moves = useRef(
    createCoalescer<MoveEdit>(afterNextPaint, (move) => latest.current.onEdit(move.index, move.layerId, move.mutate, move.key, move.at)),
  );
  useEffect(() => {
    const pending = moves.current;
    return () => pending.flush();
  }, []);

  const pointAt = (event: { clientX: number; clientY: number }, rect = frameRef.current!.getBoundingClientRect()): Point => {
    const now = latest.current;
    return toReference(cardGeometry(now.cssWidth, now.aspect, now.doc.ref), event.clientX, event.clientY, rect.left, rect.top);
  };

  const begin = (event: PointerEvent, mode: DragMode, layer: Layer) => {
    const rect = frameRef.current!.getBoundingClientRect();
    drag.current = { state: startDrag(mode, layer, pointAt(event, rect), measure(layer)), rect };
    try {
      (event.currentTarget as Element).setPointerCapture(event.pointerId);
    } catch {
      // A pointer the engine does not know (a scripted event) cannot be captured; the drag still runs.
    }
  };

  const onFramePointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (!interactive || event.button !== 0) return;
    const p = pointAt(event);
    const layer = hitTest(shown, p, measure);
    if (!layer) {
      latest.current.onSelect(index, null);
      return;
    }
    latest.current.onSelect(index, layer.id);
    begin(event, pressMode(layer, event.altKey), layer);
  };

  const onHandlePointerDown = (event: PointerEvent, mode: DragMode) => {
    event.stopPropagation();
    if (!interactive || event.button !== 0 || !selected) return;
    begin(event, mode, selected);
  };

  const onPointerMove = (event: PointerEvent) => {
    const current = drag.current;
    if (!current) return;
    const step = dragStep(current.state, pointAt(event, current.rect), event, latest.current.doc.ref);
    // Every step is computed from the drag's start, so the latest one alone gives the layer.
    const moved = editedSlide(latest.current.slide, current.state.layerId, step.mutate);
    moves.current.push({ index, layerId: current.state.layerId, mutate: step.mutate, key: step.key, at: Date.now() });
    // The move is drawn within its own event, not a scheduler turn later.
    flushSync(() => {
      setGuide(step.guide);
      setDragSlide(moved);
    });
  };

  const endDrag = () => {
    moves.current.flush();
    drag.current = null;
    setGuide(false);
    setDragSlide(null);
  };

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    if (!interactive || !carriesFiles(event)) return;
    event.preventDefault();
    setOver(true);
    const device = deviceAt(shownRef.current, pointAt(event));
    const now = latest.current;
    const box = device ? overlayBox(device, measure(device), cardGeometry(now.cssWidth, now.aspect, now.doc.ref)) : null;
    setDropBox((old) => (sameDropTarget(old, box) ? old : box));
  };

  const clearDrop = () => {
    setOver(false);
    setDropBox(null);
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    if (!interactive || !carriesFiles(event)) return;
    event.preventDefault();
    event.stopPropagation();
    clearDrop();
    const files = imageFiles([...event.dataTransfer.files]);
    if (files.length > 0) latest.current.onDropFile(index, pointAt(event), files);
  };

  const selected = interactive && active && selectedLayer !== null ? (shown.layers.find((l) => l.id === selectedLayer) ?? null) : null;
  const selection = selected ? overlayBox(selected, measure(selected), geometry) : null;
  const height = geometry.height;

  return (
    <div className={`vq-slide${active ? " active" : ""}${over ? " over" : ""}`} style={{ width: cssWidth }}>
      <div
        ref={frameRef}
        className="vq-slide-frame"
        style={{ position: "relative", width: cssWidth, height, touchAction: "none" }}
        onPointerDown={onFramePointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
        onDragOver={onDragOver}
        onDragEnter={onDragOver}
        onDragLeave={(event) => {
          // Moving onto the canvas or an overlay inside the frame is no leave.
          if (!frameRef.current?.contains(event.relatedTarget as Node | null)) clearDrop();
        }}
        onDrop={onDrop}
      >
        {dropBox && <div className="vq-droptarget" style={{ ...boxStyle(dropBox), pointerEvents: "none" }} />}
        <canvas ref={canvasRef} style={{ display: "block", width: cssWidth, height }} />
        {guide && <div className="vq-guide" style={{ position: "absolute", top: 0, bottom: 0, left: guideLeft(geometry, doc.ref) }} />}
        {selection && (
          <div className="vq-sel" style={{ ...boxStyle(selection), pointerEvents: "none" }}>
            {corners.map((corner) => (
              <div
                key={corner}
                className={`vq-h ${corner}`}
                style={{ ...cornerStyle(corner), pointerEvents: "auto" }}
                onPointerDown={(event) => onHandlePointerDown(event, "scale")}
              />
            ))}
            <div
              className="vq-rot"
              style={{ position: "absolute", left: "50%", top: -28, width: 14, height: 14, marginLeft: -7, pointerEvents: "auto" }}
              onPointerDown={(event) => onHandlePointerDown(event, "rotate")}
            />
          </div>
        )}
      </div>
    </div>
  );
}

export const SlideCanvas = memo(SlideCanvasView, sameCanvasInputs);
