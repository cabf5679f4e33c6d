import { describe, expect, it } from "vitest";
import { WorkerPlaces } from "./workerPlaces";

// A page that hands out the bands of a few pictures to workers that finish them out of turn: what
// is handed out and not yet done never grows past the places, whatever the pace.
async function handOut(workers: number, perWorker: number, bands: number, order: (done: number[]) => number) {
  const places = new WorkerPlaces(workers, perWorker);
  const running: { worker: number; finish: () => void }[] = [];
  let most = 0;
  let mostAtOne = 0;
  const finished: number[] = [];
  const page = (async () => {
    for (let band = 0; band < bands; band++) {
      const worker = await places.take();
      running.push({ worker, finish: () => (places.give(worker), finished.push(band)) });
      most = Math.max(most, running.length);
      mostAtOne = Math.max(mostAtOne, ...places.load);
    }
  })();
  // The workers, slower than the page: one piece ends every ten turns, chosen by `order`.
  while (finished.length < bands) {
    for (let turn = 0; turn < 10; turn++) await Promise.resolve();
    if (running.length === 0) continue;
    const [done] = running.splice(order(running.map((piece) => piece.worker)) % running.length, 1);
    done!.finish();
  }
  await page;
  return { most, mostAtOne, finished, load: places.load };
}

describe("WorkerPlaces", () => {
  it.each([
    ["oldest first", 4, 2, (_: number[]) => 0],
    ["newest first", 4, 2, (done: number[]) => done.length - 1],
    ["a single worker", 1, 2, (_: number[]) => 0],
    ["out of turn", 3, 2, (done: number[]) => (done.length * 7) % 5],
  ])("never has more bands out than its places, finishing %s", async (_, workers, perWorker, order) => {
    const { most, mostAtOne, finished, load } = await handOut(workers, perWorker, 23, order);
    expect(most).toBe(workers * perWorker);
    expect(mostAtOne).toBe(perWorker);
    expect([...finished].sort((a, b) => a - b)).toEqual(Array.from({ length: 23 }, (_, i) => i));
    expect(load.every((count) => count === 0)).toBe(true);
  });

  it("spreads bands over the least loaded workers and serves waiting takers in turn", async () => {
    const places = new WorkerPlaces(2, 1);
    expect([await places.take(), await places.take()]).toEqual([0, 1]);
    const waiting: string[] = [];
    const first = places.take().then((worker) => waiting.push(`first at ${worker}`));
    const second = places.take().then((worker) => waiting.push(`second at ${worker}`));
    places.give(1);
    places.give(0);
    await Promise.all([first, second]);
    expect(waiting).toEqual(["first at 1", "second at 0"]);
    expect(() => places.give(5)).toThrow(/holds no piece/);
  });

  it("fails the waiting and later takers once closed", async () => {
    const places = new WorkerPlaces(1, 1);
    await places.take();
    const waiting = places.take();
    places.close(new Error("The picture encoder stopped."));
    await expect(waiting).rejects.toThrow("stopped");
    await expect(places.take()).rejects.toThrow("stopped");
  });
});
