import { describe, expect, it } from "vitest";
import { FACE_WAIT_MS, renderAfterFace } from "./interfaceFace";

// A face wait whose load and timer settle when the test says.
function controlled(family: string, outcome: "loads" | "fails" | "never") {
  let timer: (() => void) | null = null;
  let settle: () => void = () => undefined;
  const asked: string[] = [];
  const wait = {
    family: () => family,
    load: (font: string) => {
      asked.push(font);
      return new Promise((resolve, reject) => {
        settle = () => (outcome === "loads" ? resolve([]) : outcome === "fails" ? reject(new Error("no face")) : undefined);
      });
    },
    setTimeout: (run: () => void, ms: number) => {
      expect(ms).toBe(FACE_WAIT_MS);
      timer = run;
    },
  };
  return { wait, asked, settle: () => settle(), fireTimer: () => timer?.() };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the first render and the interface's face", () => {
  it.each(["loads", "fails"] as const)("renders once the face %s, not before, and once only", async (outcome) => {
    const face = controlled(' "Inter Variable", sans-serif', outcome);
    let renders = 0;
    renderAfterFace(() => renders++, face.wait);
    await flush();
    expect(renders).toBe(0);
    expect(face.asked).toEqual(['16px "Inter Variable", sans-serif']);
    face.settle();
    await flush();
    face.fireTimer();
    expect(renders).toBe(1);
  });

  it("renders when the wait is over for a face that never settles, and at once without a face to wait for", async () => {
    const slow = controlled('"Inter Variable"', "never");
    let renders = 0;
    renderAfterFace(() => renders++, slow.wait);
    await flush();
    expect(renders).toBe(0);
    slow.fireTimer();
    expect(renders).toBe(1);

    const none = controlled("", "never");
    let bare = 0;
    renderAfterFace(() => bare++, none.wait);
    await flush();
    expect(bare).toBe(1);
    expect(none.asked).toEqual([]);
  });
});
