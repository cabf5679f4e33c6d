import { describe, expect, it } from "vitest";
import { createPaintedSlides } from "./paintedSlides";

describe("painted slides", () => {
  it("hands a canvas out only for the slide object it shows, and tells the slide's listeners", () => {
    const painted = createPaintedSlides<{ width: number; height: number }>();
    const slide = {};
    const canvas = { width: 300, height: 650 };
    const heard: string[] = [];
    const stop = painted.subscribe("a", () => heard.push("a"));
    painted.subscribe("b", () => heard.push("b"));
    painted.publish("a", slide, canvas);
    expect(heard).toEqual(["a"]);
    expect(painted.find("a", slide)).toBe(canvas);
    expect(painted.find("a", {})).toBeNull();
    expect(painted.find("b", slide)).toBeNull();
    // Another canvas withdrawing leaves the publisher's; an unsized canvas is no picture.
    painted.withdraw("a", { width: 1, height: 1 });
    expect(painted.find("a", slide)).toBe(canvas);
    canvas.width = 0;
    expect(painted.find("a", slide)).toBeNull();
    canvas.width = 300;
    painted.withdraw("a", canvas);
    expect(painted.find("a", slide)).toBeNull();
    stop();
    painted.publish("a", slide, canvas);
    expect(heard).toEqual(["a"]);
  });

  it("tells that a slide is awaited until its canvas publishes or withdraws", () => {
    const painted = createPaintedSlides<{ width: number; height: number }>();
    const canvas = { width: 300, height: 650 };
    painted.expect("a");
    painted.expect("b");
    expect([painted.awaited("a"), painted.awaited("b"), painted.awaited("c")]).toEqual([true, true, false]);
    painted.publish("a", {}, canvas);
    painted.withdraw("b", canvas);
    expect([painted.awaited("a"), painted.awaited("b")]).toEqual([false, false]);
  });
});
