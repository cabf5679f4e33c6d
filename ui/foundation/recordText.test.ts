import { describe, expect, it } from "vitest";
import { recordParts, recordPartSteps, recordText } from "./recordText";

const large = (fill: string) => "data:image/jpeg;base64," + fill.repeat(20000);

describe("recordText", () => {
  it.each([
    ["a plain project", { name: "Shots", slides: [{ id: "s1", layers: [{ type: "text", x: 1.5, text: "Hi" }] }], uploads: {} }],
    ["members JSON leaves out", { a: undefined, b: () => 1, c: Symbol("s"), d: [undefined, () => 1, Symbol("s")], e: NaN, f: -0 }],
    ["integer-like keys first, then insertion order", { b: 1, 2: "two", a: 2, 1: "one" }],
    ["toJSON, boxed values and nulls", { when: new Date(0), boxed: [new Number(3), new String("s"), new Boolean(false)], none: null }],
    ["large strings with quotes, controls and lone surrogates", { uploads: { a: large('"\\\n'), b: large("\ud800x"), c: large("AB") } }],
    ["nothing to write", undefined],
  ])("writes %s exactly as JSON.stringify", (_name, value) => {
    expect(recordText(value)).toBe(JSON.stringify(value));
    expect(recordParts(value)?.join("")).toBe(JSON.stringify(value));
  });

  it("follows a large string that changed between saves", () => {
    const project = { uploads: { a: large("A"), b: large("B") } };
    expect(recordText(project)).toBe(JSON.stringify(project));
    const changed = { uploads: { a: large("C"), b: project.uploads.b } };
    const parts = recordParts(changed)!;
    expect(parts.join("")).toBe(JSON.stringify(changed));
    // Each large string is a part of its own.
    expect(parts.map((part) => part.length > 20000)).toEqual([false, true, false, true, false]);
    // One with nothing to escape is the string itself, its quotes in the parts around it.
    expect(parts[1]).toBe(changed.uploads.a);
  });

  it("stops after each large string when made in steps, and makes the same parts", () => {
    const project = { title: "Shots", uploads: { a: large("A"), b: large('"B'), c: large("C") }, slides: [{ id: 1 }] };
    const steps = recordPartSteps(project);
    let stops = 0;
    let step = steps.next();
    for (; !step.done; step = steps.next()) stops++;
    expect(stops).toBe(3);
    expect(step.value).toEqual(recordParts(project));
    expect(step.value?.join("")).toBe(JSON.stringify(project));
  });

  it("refuses a record that refers to itself", () => {
    const cycle: Record<string, unknown> = { name: "loop" };
    cycle.self = { back: cycle };
    expect(() => recordText(cycle)).toThrow(TypeError);
    const shared = { x: 1 };
    expect(recordText({ a: shared, b: shared })).toBe('{"a":{"x":1},"b":{"x":1}}');
  });
});
