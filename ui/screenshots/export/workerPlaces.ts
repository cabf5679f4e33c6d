// The pace of work handed to a few workers: each holds at most a few pieces at once (the one it
// is on and the next, so that it never waits for the page), and whoever has more to hand out
// waits until a place comes free. What the page reads ahead of the workers stays that small,
// however much faster than them it draws.

export class WorkerPlaces {
  private readonly held: number[];
  private readonly waiting: { resolve: (worker: number) => void; reject: (error: unknown) => void }[] = [];
  private stopped: unknown = null;

  constructor(
    workers: number,
    private readonly perWorker: number,
  ) {
    this.held = Array.from({ length: workers }, () => 0);
  }

  /** The pieces handed out and not yet given back, per worker. */
  get load(): readonly number[] {
    return this.held;
  }

  /**
   * A place at the least loaded worker (the first of equals); waits, in turn with the others
   * waiting, while every worker is full. Fails once the places are closed.
   */
  take(): Promise<number> {
    if (this.stopped !== null) return Promise.reject(this.stopped);
    const free = this.freest();
    if (free >= 0 && this.waiting.length === 0) {
      this.held[free]!++;
      return Promise.resolve(free);
    }
    return new Promise((resolve, reject) => this.waiting.push({ resolve, reject }));
  }

  /** Gives back a place that `take` gave, to the longest waiting taker if any. */
  give(worker: number): void {
    if (!(this.held[worker]! > 0)) throw new Error(`Worker ${worker} holds no piece.`);
    this.held[worker]!--;
    const next = this.waiting.shift();
    if (!next) return;
    const free = this.freest();
    this.held[free]!++;
    next.resolve(free);
  }

  /** Ends the handing out: every waiting and later `take` fails with `error`. */
  close(error: unknown): void {
    this.stopped = error;
    for (const taker of this.waiting.splice(0)) taker.reject(error);
  }

  private freest(): number {
    let best = -1;
    this.held.forEach((count, worker) => {
      if (count < this.perWorker && (best < 0 || count < this.held[best]!)) best = worker;
    });
    return best;
  }
}
