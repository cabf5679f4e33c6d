// A value that a secondary view shows at the pace of the store preview's copies: a change is
// shown after the frame that showed the edit, at most every 250 ms, in the same pass as the
// copies of the slides, so that a key in the editor does not redraw the preview's texts too.

import { useEffect, useRef, useState } from "react";
import { copyScheduler } from "./copyScheduler";

export interface PaceScheduler {
  schedule(job: () => void): void;
  cancel(job: () => void): void;
}

/** The value as last shown; it follows `value` at the scheduler's pace. */
export function usePacedValue<T>(value: T, scheduler: PaceScheduler = copyScheduler): T {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  latest.current = value;
  const [job] = useState(() => () => setShown(() => latest.current));
  useEffect(() => {
    if (!Object.is(value, shown)) scheduler.schedule(job);
  }, [value, shown, scheduler, job]);
  useEffect(() => () => scheduler.cancel(job), [scheduler, job]);
  return shown;
}
