import { describe, expect, it } from "vitest";
import { createTranslator } from "../foundation/translator";
import { mergeOrder, patternSources } from "../foundation/texts";
import { projectKindLabel, sizeText } from "./labels";

const english = createTranslator("en", mergeOrder, patternSources);
const portuguese = createTranslator("pt", mergeOrder, patternSources);

describe("sizeText", () => {
  it.each([
    [1536, "1.5 KB"],
    [100, "0.1 KB"],
    [256, "0.3 KB"],
    [0, "0.0 KB"],
    [768, "0.8 KB"],
    [1023, "1.0 KB"],
    [1024, "1.0 KB"],
    [32 * 1024 * 1024, "32768.0 KB"],
  ])("writes %i bytes as %s", (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

describe("projectKindLabel", () => {
  it.each([
    ["xcode", "Xcode / iOS", "Xcode / iOS"],
    ["flutter", "Flutter", "Flutter"],
    ["android-app", "Android", "Android"],
    ["android-project", "Android project", "Projeto Android"],
    ["unity", "unity", "unity"],
    ["toString", "toString", "toString"],
  ])("shows %s as %s, in Portuguese %s", (kind, inEnglish, inPortuguese) => {
    expect(projectKindLabel(kind, english.translate)).toBe(inEnglish);
    expect(projectKindLabel(kind, portuguese.translate)).toBe(inPortuguese);
  });
});
