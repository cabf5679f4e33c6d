// The in-page probe of the page's longest task, as script text for the benchmarks: a message
// that the page posts to itself again at each turn, so that the longest gap between two turns is
// the longest task the page ran meanwhile. The message never leaves the page: a MessageChannel's
// goes through another process in WebKitGTK (about 0.6 ms a turn against 0.02 ms), which would
// take the page's thread from the work it measures.

/**
 * Script text that defines `measureTasks(work)`: runs `work()` (async) with the probe turning
 * beside it and gives the work's result as `{ result, longestTaskMs }`.
 */
export const TASK_PROBE = `
  const measureTasks = async (work) => {
    const token = 'task-probe-' + Math.random().toString(36).slice(2);
    let longest = 0;
    let last = performance.now();
    let running = true;
    const turn = (event) => {
      if (event.source !== window || event.data !== token) return;
      event.stopImmediatePropagation();
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (running) window.postMessage(token, '*');
    };
    window.addEventListener('message', turn);
    window.postMessage(token, '*');
    try {
      const result = await work();
      return { result, longestTaskMs: Math.max(longest, performance.now() - last) };
    } finally {
      running = false;
      window.removeEventListener('message', turn);
    }
  };`;
