import { describe, expect, it, vi } from "vitest";
import { LivePreview } from "./livePreview";
import { defaultIconSettings, type IconSettings } from "./settings";

function deferred() {
  let resolve!: (value: string) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<string>((ok, fail) => ((resolve = ok), (reject = fail)));
  return { promise, resolve, reject };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

describe("LivePreview", () => {
  it("draws the stage with the record's corners and the phone square, and paints them together", async () => {
    const draw = vi.fn(async (settings: IconSettings, side: number) => `${side}:${settings.radius}`);
    const paint = vi.fn();
    new LivePreview(draw, paint, vi.fn()).show({ ...defaultIconSettings });
    await settle();
    expect(paint).toHaveBeenCalledWith("512:22", "180:0");
  });

  it("never lets an earlier drawing paint or report after a later change", async () => {
    const pending = [deferred(), deferred(), deferred(), deferred()];
    let next = 0;
    const paint = vi.fn();
    const failed = vi.fn();
    const preview = new LivePreview(() => pending[next++]!.promise, paint, failed);
    preview.show({ ...defaultIconSettings, source: "image", image: "data:slow" });
    preview.show({ ...defaultIconSettings });
    pending[2]!.resolve("new stage");
    pending[3]!.resolve("new phone");
    await settle();
    pending[0]!.resolve("old stage");
    pending[1]!.resolve("old phone");
    await settle();
    expect(paint.mock.calls).toEqual([["new stage", "new phone"]]);
    expect(failed).not.toHaveBeenCalled();
  });

  it("reports a failure of the latest drawing only, and nothing once stopped", async () => {
    const failed = vi.fn();
    const preview = new LivePreview(() => Promise.reject(new Error("bad")), vi.fn(), failed);
    preview.show({ ...defaultIconSettings });
    await settle();
    expect(failed).toHaveBeenCalledTimes(1);
    preview.show({ ...defaultIconSettings });
    preview.stop();
    await settle();
    expect(failed).toHaveBeenCalledTimes(1);
  });
});
