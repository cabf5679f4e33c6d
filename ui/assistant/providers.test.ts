import { afterEach, describe, expect, it, vi } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { aiPrefsKey, aiProviders, loadAiPrefs } from "./providers";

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
