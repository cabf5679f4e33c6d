// The part of a worker that the page's drawers and encoders use, and the one way each starts its
// worker: lazily, told first what it needs before any work, and given up on when it fails.

/**
 * A page worker that stopped, failed its work or was given up on before its work was done: its
 * message says which for the logs, and the user is shown the failure without a reason.
 */
export class WorkerStopped extends Error {}

/** A worker as the page uses it: what it is told and what it answers. Tests pass stand-ins. */
export interface WorkerPort<Request, Reply> {
  postMessage(request: Request, transfer?: Transferable[]): void;
  onmessage: ((event: MessageEvent<Reply>) => void) | null;
  onerror: ((event: Event) => void) | null;
  terminate(): void;
}

export interface WorkerHandlers<Request, Reply> {
  /** What the worker is told before anything else, if anything. */
  first?: Request;
  answer(reply: Reply): void;
  /** The worker failed: its error stays off the page's console. */
  fail(): void;
}

/** The worker that `start` gives, told `first` and wired to the handlers; null where there is none or it cannot start. */
export function startWorker<Request, Reply>(
  start: () => WorkerPort<Request, Reply> | null,
  handlers: WorkerHandlers<Request, Reply>,
): WorkerPort<Request, Reply> | null {
  let worker: WorkerPort<Request, Reply> | null = null;
  try {
    worker = start();
    if (worker && handlers.first !== undefined) worker.postMessage(handlers.first);
  } catch {
    worker?.terminate();
    return null;
  }
  if (!worker) return null;
  worker.onmessage = (event) => handlers.answer(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    handlers.fail();
  };
  return worker;
}
