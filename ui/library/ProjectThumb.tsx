import { useEffect, useRef, useState } from "react";
import { translate } from "../foundation/i18n";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { IconPreview } from "../icon";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { addUploads, imagesOfDoc, waitForImages } from "../render/images";
import { renderSlide } from "../render/slide";
import type { SceneDocument } from "../render/types";
import { chooseThumbSource } from "./thumbSource";

export const THUMB_HEIGHT = 300;

/** The canvas width of a slide drawn 300 pixels high. */
export const thumbWidth = (doc: SceneDocument) => Math.round((THUMB_HEIGHT * doc.ref.w) / doc.ref.h);

// The preview at the top of a project card. Its source is chosen once, when the card is first
// shown; the slides are drawn once their fonts and pictures have settled, unless the card has
// gone by then. Nothing that fails here reaches the page: the canvases stay empty.
export function ProjectThumb({ id, store = pageRecordStore }: { id: string; store?: RecordStore }) {
  const [source] = useState(() => chooseThumbSource(store, id));
  return (
    <div className="project-thumb">
      {source.kind === "document" && <SlidePreviews doc={source.doc} locale={source.locale} uploads={source.uploads} />}
      {source.kind === "icon" && <IconPreview settings={source.settings} px={192} className="icon" />}
      {source.kind === "none" && <span className="blank">{translate("Project without preview")}</span>}
    </div>
  );
}

interface SlidePreviewsProps {
  doc: SceneDocument;
  locale: string;
  uploads: Record<string, string> | null;
}

function SlidePreviews({ doc, locale, uploads }: SlidePreviewsProps) {
  const canvases = useRef<Array<HTMLCanvasElement | null>>([]);
  const slides = doc.slides.slice(0, 3);
  useEffect(() => {
    let live = true;
    const draw = () => {
      if (!live) return;
      const width = thumbWidth(doc);
      slides.forEach((slide, index) => {
        const canvas = canvases.current[index];
        const ctx = canvas?.getContext("2d");
        if (!canvas || !ctx) return;
        canvas.width = width;
        canvas.height = THUMB_HEIGHT;
        renderSlide(ctx, width, THUMB_HEIGHT, doc, slide, { locale });
        // When the preview was drawn, for the benchmark of the home view.
        canvas.dataset.painted = String(performance.now());
      });
    };
    try {
      addUploads(uploads);
      Promise.all([loadFonts(fontsOfDoc(doc)), waitForImages(imagesOfDoc(doc))])
        .then(draw)
        .catch(() => undefined);
    } catch {
      // A record whose layers cannot be read draws nothing.
    }
    return () => {
      live = false;
    };
    // The source never changes for the life of the card.
  }, []);
  return (
    <>
      {slides.map((_, index) => (
        <canvas key={index} ref={(canvas) => void (canvases.current[index] = canvas)} width={0} height={0} aria-hidden="true" />
      ))}
    </>
  );
}
