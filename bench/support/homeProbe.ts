// The in-page probe of a home view's load, as script text for the benchmarks: the page's
// longest task after its first paint, how long after the first paint a click still waited over
// 100 ms, and when the cards in view had their previews.

export interface HomeLoad {
  /** Navigation start to every in-view card drawn and a posted task run, ms. */
  answered: number;
  /** The longest gap between the page's posted tasks after the first paint, ms. */
  longest: number;
  /** From the first paint until a click waits at most 100 ms (0: from the first paint on), ms. */
  slowFor: number;
  inView: number;
  /** When the probe began, the first paint and the last in-view card drawn, ms. */
  started: number;
  painted: number;
  drawn: number;
}

// The page's first paint: its first contentful paint, or its own mark where the engine reports none.
export const FIRST_PAINT = `(performance.getEntriesByName('first-contentful-paint')[0] ?? performance.getEntriesByName('quillary:mounted')[0])?.startTime`;

// Runs in the page right after the load: posts a task after task until the page has painted its
// first frame (its first contentful paint, or the page's own mark where the engine reports none),
// every card in view is drawn and one more second has passed, recording the gaps between them. A
// load counts as answered at the first task after all of that, or at the probe's own start when
// it began later (the driver starts it once the page has loaded): the figure errs long, never short.
// `waitCounts`: a probe that began after the first paint counts that wait as a task of the page
// (right where the driver starts it as soon as the page has loaded; not where the driver polls
// the page for its readiness first, which adds the poll's own wait).
export const homeProbe = (waitCounts: boolean) => `(async () => {
  const inView = () => [...document.querySelectorAll('.project-card')].filter((card) => {
    const box = card.getBoundingClientRect();
    return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
  });
  const drawn = (card) => card.querySelector('.project-thumb [data-painted], .project-thumb .blank') !== null;
  // A message the page posts to itself: a MessageChannel's goes through another process in
  // WebKitGTK, which on a busy machine holds it back while the page's thread is free.
  const token = 'home-probe-' + Math.random().toString(36).slice(2);
  let arrived = null;
  addEventListener('message', (event) => {
    if (event.source !== window || event.data !== token) return;
    event.stopImmediatePropagation();
    arrived?.(performance.now());
  });
  const tick = () => new Promise((resolve) => { arrived = resolve; postMessage(token, '*'); });
  // Only what comes after the first paint counts: the page's own start is the first paint's.
  const paintedAt = () => ${FIRST_PAINT} ?? Infinity;
  const started = performance.now();
  let last = started;
  let longest = 0;
  let answered = 0;
  // The end of the last gap after the first paint in which a click would have waited over 100 ms.
  let slowUntil = 0;
  const gap = (from, to) => {
    if (to < paintedAt()) return;
    const begin = Math.max(from, paintedAt());
    longest = Math.max(longest, to - begin);
    if (to - begin > 100) slowUntil = Math.max(slowUntil, to - 100);
  };
  // The page may have painted before the probe could begin: that wait counts as a gap of its own.
  if (${waitCounts}) gap(paintedAt(), started);
  const until = performance.now() + 60000;
  while (performance.now() < until) {
    const now = await tick();
    gap(last, now);
    last = now;
    const cards = inView();
    // Drawn and painted: pictures drawn before the page's first frame are seen with it.
    if (!answered && now >= paintedAt() && cards.length > 0 && cards.every(drawn)) answered = now;
    if (answered && now - answered > 1000) {
      const drawnAt = Math.max(...cards.map((card) => Number(card.querySelector('.project-thumb [data-painted]')?.dataset.painted ?? 0)));
      const slowFor = Math.max(0, slowUntil - paintedAt());
      return { answered, longest, slowFor, inView: cards.length, started, painted: paintedAt(), drawn: drawnAt };
    }
    await new Promise((resolve) => setTimeout(resolve, 4));
    const later = performance.now();
    gap(last + 4, later);
    last = later;
  }
  throw new Error('the cards in view were not drawn within a minute');
})()`;
