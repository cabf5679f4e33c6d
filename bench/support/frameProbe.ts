// The in-page side of the window benchmarks, as script text for WebDriver. For each input event
// (keydown, pointermove) the page's work runs from its capture on the window to the end of the
// event that commits it (`endType`, seen bubbling back to the window, after the editor's own
// handlers and React's synchronous commit), and the painted time to the end of the frame that
// shows it (a task posted from the first animation frame after the commit runs once that
// frame's rendering is done). The frame's own cost runs from that animation frame to the same
// end: the engine's style, layout and paint of what the event changed, with the page's work and
// the wait for the frame left out.

export interface FrameTimes {
  /** From the event to the end of its commit. */
  work: number[];
  /** From the event to the end of the frame that shows it. */
  painted: number[];
  /** From the start of that frame to its end. */
  frame: number[];
}

export const installProbe = (startType: string, endType: string) => `
  const times = { work: [], painted: [], frame: [] };
  window.frameProbe = times;
  let began = null;
  // A message the page posts to itself runs as the task after the frame's rendering. A
  // MessageChannel's goes through another process in WebKitGTK, and on a busy machine arrives
  // frames later, after what the page does in the next frame (an editor's deferred drawing).
  const token = 'frame-probe-' + Math.random().toString(36).slice(2);
  const waiting = [];
  addEventListener('message', (event) => {
    if (event.source !== window || event.data !== token) return;
    event.stopImmediatePropagation();
    waiting.shift()?.();
  });
  const post = (run) => { waiting.push(run); postMessage(token, '*'); };
  window.addEventListener(${JSON.stringify(startType)}, () => { began = performance.now(); }, true);
  window.addEventListener(${JSON.stringify(endType)}, () => {
    if (began === null) return;
    const from = began;
    began = null;
    window.frameProbe.work.push(performance.now() - from);
    requestAnimationFrame(() => {
      const frameStart = performance.now();
      post(() => {
        const end = performance.now();
        window.frameProbe.painted.push(end - from);
        window.frameProbe.frame.push(end - frameStart);
      });
    });
  }, false);
  return null;
`;

export const readProbe = "const t = window.frameProbe; window.frameProbe = { work: [], painted: [], frame: [] }; return t;";
