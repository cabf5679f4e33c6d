import { describe, expect, it } from "vitest";
import { jsonDeeperThan, parseRecord, parseSplitRecord, recordDepthLimit, RecordTooDeep } from "./jsonDepth";

const nested = (depth: number, inner = "") => "[".repeat(depth) + inner + "]".repeat(depth);

describe("the nesting bound of stored records", () => {
  it.each([
    ["the limit itself", nested(recordDepthLimit), false],
    ["one past the limit", nested(recordDepthLimit + 1), true],
    ["objects and arrays mixed", '{"a":'.repeat(600) + nested(401) + "}".repeat(600), true],
    ["deep member after a shallow one", `{"x":1,"y":${nested(200_000)}}`, true],
    ["brackets inside strings", `[${JSON.stringify("[".repeat(5000) + '{\\"')}]`, false],
    ["escaped quotes and backslashes", `["a\\"[[[","\\\\",${nested(3)}]`, false],
    ["a quote after an escaped backslash ends the string", `["\\\\"${nested(recordDepthLimit)}]`, true],
    ["an unclosed string", `["${"[".repeat(5000)}`, false],
  ])("%s", (_, text, deeper) => {
    expect(jsonDeeperThan(text)).toBe(deeper);
  });

  it("parses what is within the bound and refuses the rest before parsing", () => {
    expect(parseRecord('{"a":[1,{"b":"]]"}]}')).toEqual({ a: [1, { b: "]]" }] });
    expect(() => parseRecord(nested(200_000))).toThrow(RecordTooDeep);
    expect(() => parseRecord("{")).toThrow(SyntaxError);
  });
});

describe("records read with their long values apart", () => {
  const mark = "~q7:";
  it.each([
    [
      "values in objects and lists",
      `{"a":"${mark}0","b":["${mark}1",{"c":"${mark}0"}]}`,
      ["P0", "P1"],
      { a: "P0", b: ["P1", { c: "P0" }] },
    ],
    ["a mark as a key stays a key", `{"${mark}0":"${mark}1"}`, ["P0", "P1"], { [`${mark}0`]: "P1" }],
    ["texts that only start like a mark stay", `["${mark}", "${mark}2", "${mark}0 "]`, ["P0", "P1"], [mark, `${mark}2`, `${mark}0 `]],
    ["a whole text: nothing apart", `{"a":"${mark}0"}`, [], { a: `${mark}0` }],
  ])("%s", (_, text, values, value) => {
    expect(parseSplitRecord({ text, mark, values })).toEqual(value);
  });

  it("keeps the nesting bound and refuses what is no JSON", () => {
    expect(() => parseSplitRecord({ text: `[${nested(recordDepthLimit)},"${mark}0"]`, mark, values: ["P"] })).toThrow(RecordTooDeep);
    expect(() => parseSplitRecord({ text: `["${mark}0",]`, mark, values: ["P"] })).toThrow(SyntaxError);
  });
});
