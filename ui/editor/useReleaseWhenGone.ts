// A canvas that leaves the page keeps its pixels until the collector finds it, and the collector
// may wait minutes while a long session replaces canvas after canvas (a theme or an undo across
// it gives every slide a new canvas): hundreds of megabytes of pictures that nobody shows. A
// view that draws lets go of its canvases' pixels itself once they have left the page.

import { useEffect, type DependencyList } from "react";
import { releaseCanvas } from "../render/context";

/**
 * After the view's commit, takes the canvases that `held` gives; when the view unmounts or
 * `deps` change, each of them that is no longer in the page loses its pixels at once. A canvas
 * still shown is left as it is.
 */
export function useReleaseWhenGone(held: () => readonly (HTMLCanvasElement | null | undefined)[], deps: DependencyList): void {
  useEffect(() => {
    const canvases = held().filter((canvas): canvas is HTMLCanvasElement => !!canvas);
    return () => {
      for (const canvas of canvases) if (!canvas.isConnected) releaseCanvas(canvas);
    };
    // `held` reads refs: what it gives changes with `deps` alone.
  }, deps);
}
