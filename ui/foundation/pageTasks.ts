// Long work on the page's thread split into tasks, so that what the page has queued meanwhile (a
// click, a frame, a worker's answer) runs between them rather than after all of it.

/** The time the work may take in one task before it lets the page run. */
export const TASK_BUDGET_MS = 12;

// The page's turns come from messages that it posts to itself, with a token of its own: a
// MessageChannel's message goes through another process in WebKitGTK (about 0.6 ms a turn,
// against 0.02 ms), and a timer's is clamped. Messages arrive in the order posted, so each wakes
// the longest waiting.
const TURN = `next-task-${Math.random().toString(36).slice(2)}`;
const turns: (() => void)[] = [];
let listening = false;

/** Resolves in a task of its own, behind what is already queued (and without a timer's clamp). */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof window === "undefined" || typeof window.postMessage !== "function") {
      // No page (a worker, plain Node): a channel of its own.
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        resolve();
      };
      channel.port2.postMessage(null);
      return;
    }
    if (!listening) {
      listening = true;
      window.addEventListener("message", (event) => {
        if (event.source !== window || event.data !== TURN) return;
        event.stopImmediatePropagation();
        turns.shift()?.();
      });
    }
    turns.push(resolve);
    window.postMessage(TURN, "*");
  });
}

/** Lets the page run when the current task has taken its budget: call it between steps. */
export function taskBudget(): () => Promise<void> {
  let began = performance.now();
  return async () => {
    if (performance.now() - began < TASK_BUDGET_MS) return;
    await nextTask();
    began = performance.now();
  };
}
