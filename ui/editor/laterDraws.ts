// Drawings that can wait for the view to show: the slides of an editor that opens are drawn
// after the frame that shows its first slide, one per task in the order asked for, so that the
// first slide is on screen before the others are drawn and a click between them is answered.

export interface LaterDrawsClock {
  /** Runs the callback in a task after the next frame has been painted. */
  afterPaint(callback: () => void): void;
  /** Runs the callback in a later task. */
  nextTask(callback: () => void): void;
}

export interface LaterDraws {
  /** Queues the drawing; asked again while it waits, it keeps its place and runs once. */
  schedule(draw: () => void): void;
  /** Takes the drawing off the queue. */
  cancel(draw: () => void): void;
  /** Whether the drawing waits in the queue. */
  waiting(draw: () => void): boolean;
}

export function createLaterDraws(clock: LaterDrawsClock): LaterDraws {
  const queue = new Set<() => void>();
  let armed = false;
  const runOne = () => {
    const [draw] = queue;
    if (!draw) {
      armed = false;
      return;
    }
    queue.delete(draw);
    try {
      draw();
    } finally {
      // A drawing that fails leaves the others to run.
      if (queue.size > 0) clock.nextTask(runOne);
      else armed = false;
    }
  };
  return {
    schedule(draw) {
      queue.add(draw);
      if (armed) return;
      armed = true;
      clock.afterPaint(runOne);
    },
    cancel(draw) {
      queue.delete(draw);
    },
    waiting: (draw) => queue.has(draw),
  };
}

const browserClock: LaterDrawsClock = {
  afterPaint: (callback) => void requestAnimationFrame(() => void setTimeout(callback, 0)),
  nextTask: (callback) => void setTimeout(callback, 0),
};

/** The page's queue of slide drawings that wait for the first frame. */
export const laterDraws = createLaterDraws(browserClock);
