// What an opening view can show a frame later: its first frame carries only what the user came
// for (the slide), and the rest comes in a task after that frame has been painted.

import { useEffect, useState, type RefObject } from "react";
import { nextTask } from "../foundation/pageTasks";

/**
 * False until the frame that first shows `element` has been painted, then true for the rest of
 * the component's life. The engine tells an intersection observer of that frame in a task after
 * it; an engine without one shows everything at once.
 */
export function useAfterFirstPaint(element: RefObject<Element | null>): boolean {
  const [painted, setPainted] = useState(() => typeof IntersectionObserver === "undefined");
  useEffect(() => {
    const target = element.current;
    if (painted || !target) return;
    let live = true;
    const observer = new IntersectionObserver(() => {
      observer.disconnect();
      void nextTask().then(() => {
        if (live) setPainted(true);
      });
    });
    observer.observe(target);
    return () => {
      live = false;
      observer.disconnect();
    };
  }, [element, painted]);
  return painted;
}
