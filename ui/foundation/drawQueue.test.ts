import { describe, expect, it } from "vitest";
import { createDrawQueue, type DrawQueueEnvironment } from "./drawQueue";

// A page whose views the test moves by hand, and whose turns the test counts.
function fakePage() {
  const watchers = new Map<object, (visible: boolean) => void>();
  const log: string[] = [];
  const environment: DrawQueueEnvironment = {
    watch(element, onVisible) {
      watchers.set(element, onVisible);
      return () => watchers.delete(element);
    },
    yieldTurn: async () => {
      log.push("turn");
      await new Promise((resolve) => setTimeout(resolve, 0));
    },
  };
  const show = (element: object, visible = true) => watchers.get(element)?.(visible);
  // The queue moves on only through its turns, each one task of the page's event loop; a
  // busy machine makes tasks late but not out of order, so settling counts tasks, not time.
  const settle = async () => {
    for (let task = 0; task < 100; task++) await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { environment, log, show, settle, watched: () => watchers.size };
}

const element = (name: string) => ({ name }) as unknown as Element;

describe("the drawing queue", () => {
  it("draws only what is in view, in the order added, one at a time with a turn between", async () => {
    const page = fakePage();
    const queue = createDrawQueue(page.environment);
    const cards = ["a", "b", "c", "d"].map(element);
    let drawing = 0;
    cards.forEach((card, index) =>
      queue.add(card, async (turn) => {
        drawing += 1;
        if (drawing > 1) page.log.push("overlap");
        page.log.push(`${index} first half`);
        await turn();
        page.log.push(`${index} second half`);
        drawing -= 1;
      }),
    );
    page.show(cards[2]!);
    page.show(cards[0]!);
    await page.settle();
    expect(page.log).toEqual(["turn", "0 first half", "turn", "0 second half", "turn", "2 first half", "turn", "2 second half", "turn"]);
    // One that comes into view later is drawn then; one that left view before its turn waits.
    page.log.length = 0;
    page.show(cards[1]!);
    page.show(cards[3]!);
    page.show(cards[3]!, false);
    await page.settle();
    expect(page.log.filter((line) => line !== "turn")).toEqual(["1 first half", "1 second half"]);
    expect(queue.pending).toBe(1);
  });

  it("never draws a withdrawn picture, and goes on after one that fails", async () => {
    const page = fakePage();
    const queue = createDrawQueue(page.environment);
    const [gone, broken, kept] = ["gone", "broken", "kept"].map(element);
    const drawn: string[] = [];
    const withdraw = queue.add(gone!, () => void drawn.push("gone"));
    queue.add(broken!, () => {
      throw new Error("unreadable record");
    });
    queue.add(kept!, () => void drawn.push("kept"));
    withdraw();
    [gone, broken, kept].forEach((card) => page.show(card!));
    await page.settle();
    expect(drawn).toEqual(["kept"]);
    expect(queue.pending).toBe(0);
    expect(page.watched()).toBe(0);
  });
});
