import { describe, expect, it } from "vitest";
import { cleanCaption, cleanCaptionTitle, cleanText, clipText, cutText } from "./text";

const emoji = "😀"; // two code units

describe("site texts", () => {
  it.each([
    [undefined, 10, ""],
    ["", 10, ""],
    ["  Tidy \n\t planner   app ", 40, "Tidy planner app"],
    ["abcdef", 3, "abc"],
  ])("clipText(%j, %d) is %j", (value, n, result) => {
    expect(clipText(value, n)).toBe(result);
  });

  it("never cuts a surrogate pair in half and repairs lone halves", () => {
    const text = "a".repeat(399) + emoji + "b";
    expect(clipText(text, 400)).toBe("a".repeat(399));
    expect(clipText(text, 401)).toBe("a".repeat(399) + emoji);
    expect(cleanText("x" + emoji, 2)).toBe("x");
    expect(clipText("Tidy\ud800", 60)).toBe("Tidy\ufffd");
    expect(cleanText("\udc00Tidy", 60)).toBe("\ufffdTidy");
    expect(cutText(emoji, 1)).toBe("");
    // What the host reads: no lone surrogate escape in the JSON text of a clipped value.
    expect(JSON.stringify(clipText(text, 400) + clipText("\ud800", 5))).not.toMatch(/\\ud[89a-f]/i);
  });
});

describe("answer texts", () => {
  it.each([
    [42, 10, ""],
    ["a\tb\rc\u0000d", 20, "a b c d"],
    ["  one\n  two  \n", 20, "one\n two"],
    ["line\r\nnext", 20, "line \nnext"],
    ["abcdef", 4, "abcd"],
  ])("cleanText(%j, %d) is %j", (value, n, result) => {
    expect(cleanText(value, n)).toBe(result);
  });

  it.each([
    ["first line\r\nsecond", "first line\nsecond"],
    ["\n\n  \none\n\ntwo\nthree\nfour", "one\ntwo\nthree"],
    ["x".repeat(100), "x".repeat(90)],
    [" \n \n", ""],
  ])("cleanCaptionTitle(%j) is %j", (value, result) => {
    expect(cleanCaptionTitle(value)).toBe(result);
  });

  it.each([
    [{ title: "Plan *less*\nDo more", subtitle: "All in\none place" }, ["Plan *less*\nDo more", "All in one place"]],
    [{ title: "Only a title" }, ["Only a title", ""]],
    [{ title: "\n \n", subtitle: "lost" }, null],
    [{ subtitle: "no title" }, null],
    ["a string", null],
    [null, null],
    [{ title: "t", subtitle: "s".repeat(120) }, ["t", "s".repeat(110)]],
  ])("cleanCaption(%j) is %j", (value, result) => {
    expect(cleanCaption(value)).toEqual(result);
  });
});
