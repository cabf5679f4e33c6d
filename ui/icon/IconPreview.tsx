import { useEffect, useRef } from "react";
import type { DrawQueue } from "../foundation/drawQueue";
import { platformCanvas } from "../render/context";
import { renderIcon } from "./renderIcon";
import type { IconSettings } from "./settings";

export interface IconPreviewProps {
  settings: IconSettings;
  /** Side of the canvas in pixels. */
  px?: number;
  className?: string;
  /** The page's drawing queue: the icon is then drawn in its turn, once it is in view. */
  queue?: DrawQueue;
}

// A small square drawing of an icon; the place that shows it rounds the corners with its style.
// Only the latest request paints, so a slow picture never covers a newer drawing; failures
// leave the canvas as it was.
export function IconPreview({ settings, px = 128, className, queue }: IconPreviewProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    let current = true;
    const draw = () => {
      const surface = platformCanvas(px, px);
      if (!surface || !current) return Promise.resolve();
      return renderIcon(surface, { ...settings, radius: 0 }, px).then(
        () => {
          const target = canvas.current;
          const ctx = target?.getContext("2d");
          if (!current || !target || !ctx) return;
          target.width = px;
          target.height = px;
          ctx.drawImage(surface as unknown as CanvasImageSource, 0, 0);
          // When it was drawn, for the benchmark of the library's home view.
          target.dataset.painted = String(performance.now());
        },
        () => undefined,
      );
    };
    const withdraw = queue && canvas.current ? queue.add(canvas.current, draw) : (void draw(), undefined);
    return () => {
      current = false;
      withdraw?.();
    };
  }, [settings, px, queue]);
  return <canvas ref={canvas} className={className} width={px} height={px} aria-hidden="true" />;
}
