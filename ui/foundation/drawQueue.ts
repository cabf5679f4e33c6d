// One queue for the pictures of a long page (project cards, template galleries): a picture is
// drawn only once its element is in view (or about to be), those in view in the order they
// were added, one at a time, and the page gets its turn between them and between the steps of
// one picture, so that a click is answered while the rest are still to come. A picture whose
// element leaves the page before its turn is never drawn.

import { nextTask } from "./pageTasks";

/** A picture's drawing; it calls `turn` between its steps to let the page run. */
export type QueuedDraw = (turn: () => Promise<void>) => Promise<void> | void;

export interface DrawQueueEnvironment {
  /** Reports whether `element` is in view now and whenever that changes; gives the way to stop. */
  watch(element: Element, onVisible: (visible: boolean) => void): () => void;
  /** Resolves once the page has had its turn (input, layout, painting). */
  yieldTurn(): Promise<void>;
}

export interface DrawQueue {
  /** Queues the picture of `element`; the result withdraws it (a drawing under way finishes its step). */
  add(element: Element, draw: QueuedDraw): () => void;
  /** How many pictures wait for their turn or for their element to come into view. */
  readonly pending: number;
}

interface Job {
  draw: QueuedDraw;
  visible: boolean;
  stop: () => void;
}

export function createDrawQueue(environment: DrawQueueEnvironment): DrawQueue {
  // Insertion order is the order of the page: cards are added as they mount.
  const jobs = new Set<Job>();
  let running = false;

  const next = () => [...jobs].find((job) => job.visible);

  async function run() {
    if (running) return;
    running = true;
    try {
      // Pictures come into view while the page renders a frame: the first drawing waits for a
      // turn of its own rather than lengthen that frame, and then takes the first in page order.
      await environment.yieldTurn();
      for (let job = next(); job; job = next()) {
        jobs.delete(job);
        job.stop();
        try {
          await job.draw(environment.yieldTurn);
        } catch {
          // A picture that cannot be drawn stays as it is; the others go on.
        }
        await environment.yieldTurn();
      }
    } finally {
      running = false;
    }
  }

  return {
    add(element, draw) {
      const job: Job = { draw, visible: false, stop: () => undefined };
      jobs.add(job);
      job.stop = environment.watch(element, (visible) => {
        job.visible = visible;
        if (visible && jobs.has(job)) void run();
      });
      return () => {
        jobs.delete(job);
        job.stop();
      };
    },
    get pending() {
      return jobs.size;
    },
  };
}

// Cards just below the fold are drawn with those in view, so a short scroll shows no blank.
const AHEAD = "200px";

function pageEnvironment(): DrawQueueEnvironment {
  let observer: IntersectionObserver | null = null;
  const listeners = new Map<Element, (visible: boolean) => void>();
  const observe = () =>
    (observer ??= new IntersectionObserver(
      (entries) => {
        for (const entry of entries) listeners.get(entry.target)?.(entry.isIntersecting);
      },
      { rootMargin: AHEAD },
    ));
  return {
    watch(element, onVisible) {
      // Without an observer (an old engine) every picture counts as in view.
      if (typeof IntersectionObserver === "undefined") {
        onVisible(true);
        return () => undefined;
      }
      listeners.set(element, onVisible);
      observe().observe(element);
      return () => {
        listeners.delete(element);
        observer?.unobserve(element);
      };
    },
    // A posted message, not a timer: a chain of zero-delay timers is held back to one per 4 ms,
    // which added that much to every card and every step of a card.
    yieldTurn: nextTask,
  };
}

let shared: DrawQueue | null = null;

/** The page's one queue. */
export function pageDrawQueue(): DrawQueue {
  shared ??= createDrawQueue(pageEnvironment());
  return shared;
}
