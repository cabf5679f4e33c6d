import { afterEach, describe, expect, it, vi } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { aiPrefsKey, aiProviders, errorText, loadAiPrefs } from "./providers";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("the assistant's preferences", () => {
  it.each([
    ["nothing stored", undefined, { provider: "codex", models: {} }],
    [
      "a stored choice with extra members",
      '{"provider":"openai","models":{"openai":"gpt-x"},"later":1}',
      { provider: "openai", models: { openai: "gpt-x" }, later: 1 },
    ],
    ["an unknown provider", '{"provider":"gemini","models":{}}', { provider: "codex", models: {} }],
    ["no models", '{"provider":"claude"}', { provider: "codex", models: {} }],
    ["null models", '{"provider":"claude","models":null}', { provider: "codex", models: {} }],
    ["text that is no JSON", "{", { provider: "codex", models: {} }],
    ["a list", "[]", { provider: "codex", models: {} }],
    ["null", "null", { provider: "codex", models: {} }],
  ])("read %s", (_, text, prefs) => {
    const store = createMemoryStore(text === undefined ? {} : { [aiPrefsKey]: text });
    expect(loadAiPrefs(store)).toEqual(prefs);
  });

  it("fall back to the default when the store refuses to be read", () => {
    const store = createMemoryStore({ [aiPrefsKey]: '{"provider":"openai","models":{}}' }, { fail: () => new Error("denied") });
    expect(loadAiPrefs(store)).toEqual({ provider: "codex", models: {} });
  });

  it("list the four providers in their order, with key fields only for key providers", () => {
    expect(aiProviders.map(({ id, name, model, key }) => [id, name, model, key !== undefined])).toEqual([
      ["codex", "ChatGPT", "", false],
      ["claude", "Claude", "sonnet", false],
      ["openai", "OpenAI", "gpt-4.1-mini", true],
      ["openrouter", "OpenRouter", "openai/gpt-4.1-mini", true],
    ]);
  });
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
    const { errorText: portuguese } = await import("./providers");
    expect(portuguese("The AI took too long. Try again.")).not.toBe("The AI took too long. Try again.");
    expect(portuguese("The address answered HTTP 503.")).toContain("503");
    expect(portuguese("The address answered HTTP 503.")).not.toContain("answered");
    expect(portuguese(7)).toBe("Algo deu errado. Tente novamente.");
  });
});
