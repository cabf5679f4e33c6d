import { describe, expect, it } from "vitest";
import { jsonDeeperThan, parseRecord, recordDepthLimit, RecordTooDeep } from "./jsonDepth";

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
