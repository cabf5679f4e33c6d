// Long work on the page's thread split into tasks, so that what the page has queued meanwhile (a
// click, a frame, a worker's answer) runs between them rather than after all of it.

/** The time the work may take in one task before it lets the page run. */
export const TASK_BUDGET_MS = 12;

/** Resolves in a task of its own, behind what is already queued (and without a timer's clamp). */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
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
