import { afterEach, describe, expect, it, vi } from "vitest";
import { errorText } from "./errorText";
import { createTranslator } from "./translator";
import { mergeOrder, patternSources } from "./texts";

const english = createTranslator("en", mergeOrder, patternSources);
const portuguese = createTranslator("pt", mergeOrder, patternSources);

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("the alert text of a failure", () => {
  it.each([
    ["a host sentence", "The AI took too long. Try again.", "The AI took too long. Try again."],
    ["a shell refusal", "invalid args `url` for command `ai_fetch`: x", "invalid args `url` for command `ai_fetch`: x"],
    ["an interface error", new Error("Invalid address."), "Invalid address."],
    ["anything else", { code: 1 }, "Something went wrong. Try again."],
    ["nothing", undefined, "Something went wrong. Try again."],
  ])("of %s", (_, failure, text) => {
    expect(errorText(failure)).toBe(text);
  });

  it("translates host sentences, with their values, in Portuguese", async () => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => "pt" } });
    const { errorText: portuguese } = await import("./errorText");
    expect(portuguese("The AI took too long. Try again.")).not.toBe("The AI took too long. Try again.");
    expect(portuguese("The address answered HTTP 503.")).toContain("503");
    expect(portuguese("The address answered HTTP 503.")).not.toContain("answered");
    expect(portuguese(7)).toBe("Algo deu errado. Tente novamente.");
  });
});

describe("the alert text with the translation it is given", () => {
  it("shows an error object's own message untranslated and a host sentence translated", () => {
    const message = "Cannot read properties of undefined (reading 'invoke')";
    expect(errorText(new TypeError(message), portuguese.translateHostMessage)).toBe(message);
    const sentence = "The ZIP has no files that fit this project.";
    expect(errorText(sentence, portuguese.translateHostMessage)).toBe(portuguese.translateHostMessage(sentence));
    expect(errorText(sentence, portuguese.translateHostMessage)).not.toBe(sentence);
    expect(errorText(sentence, english.translateHostMessage)).toBe(sentence);
  });
});
