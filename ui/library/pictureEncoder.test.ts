import { afterEach, describe, expect, it, vi } from "vitest";
import { createPictureEncoder, type EncodeReply, type EncodeRequest, type EncodeWorker } from "./pictureEncoder";

type Behaviour = "answers" | "gives no JPEG" | "fails" | "stays silent" | "cannot start" | "is missing" | "gets no pixels";

// A worker that behaves as told, and a page that writes "page" pictures.
function setUp(behaviour: Behaviour) {
  const posted: EncodeRequest[] = [];
  const transferred: Transferable[][] = [];
  let terminated = false;
  const worker: EncodeWorker = {
    onmessage: null,
    onerror: null,
    postMessage(request, transfer) {
      posted.push(request);
      transferred.push(transfer ?? []);
      if (behaviour === "answers") queueMicrotask(() => reply(request.id, `worker ${request.quality}`));
      if (behaviour === "gives no JPEG") queueMicrotask(() => reply(request.id, null));
      if (behaviour === "fails") queueMicrotask(() => worker.onerror?.(new Event("error")));
    },
    terminate: () => void (terminated = true),
  };
  const encodeHere = vi.fn(async (_canvas: HTMLCanvasElement, quality: number) => `page ${quality}`);
  const encode = createPictureEncoder({
    startWorker: () => {
      if (behaviour === "cannot start") throw new Error("refused by the policy");
      return behaviour === "is missing" ? null : worker;
    },
    snapshot: async () => (behaviour === "gets no pixels" ? null : ({ close: () => undefined } as ImageBitmap)),
    encodeHere,
    patienceMs: 1000,
  });
  const reply = (id: number, picture: string | null) => worker.onmessage?.({ data: { id, picture } } as MessageEvent<EncodeReply>);
  return { encode, encodeHere, worker, posted, transferred, reply, terminated: () => terminated };
}

const canvas = {} as HTMLCanvasElement;

afterEach(() => void vi.useRealTimers());

describe("the card picture's encoder", () => {
  it.each<[Behaviour, string, boolean]>([
    // what the worker does, where the picture comes from, whether the worker is let go
    ["answers", "worker 0.8", false],
    ["gives no JPEG", "page 0.8", true],
    ["fails", "page 0.8", true],
    ["stays silent", "page 0.8", true],
    ["cannot start", "page 0.8", false],
    ["is missing", "page 0.8", false],
    ["gets no pixels", "page 0.8", false],
  ])("gives a picture when the worker %s (%s), and lets a worker go once it failed (%s)", async (behaviour, first, letGo) => {
    vi.useFakeTimers();
    const page = setUp(behaviour);
    const picture = page.encode(canvas, 0.8);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await picture).toBe(first);
    expect(page.terminated()).toBe(letGo);
    // The pixels are handed over, not copied; a worker let go gets no more pictures.
    page.transferred.forEach((transfer, i) => expect(transfer).toEqual([page.posted[i]!.bitmap]));
    const sent = page.posted.length;
    const second = page.encode(canvas, 0.5);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await second).toBe(behaviour === "answers" ? "worker 0.5" : "page 0.5");
    expect(page.posted.length - sent).toBe(behaviour === "answers" ? 1 : 0);
  });

  it("gives each waiting picture its own reply, and writes on the page those left waiting when the worker fails", async () => {
    const page = setUp("stays silent");
    const [a, b, c] = [0.1, 0.2, 0.3].map((quality) => page.encode(canvas, quality));
    await vi.waitFor(() => expect(page.posted).toHaveLength(3));
    const [first, second] = page.posted;
    page.reply(second!.id, "second");
    page.reply(first!.id, "first");
    expect([await a, await b]).toEqual(["first", "second"]);
    page.worker.onerror?.(new Event("error"));
    expect(await c).toBe("page 0.3");
    expect(page.encodeHere).toHaveBeenCalledTimes(1);
  });
});
