import { describe, expect, it } from "vitest";
import { providerStatuses } from "../support/assistantShell";
import { calls, chooseProvider, MODEL, openWizard, storedPrefs, texts } from "./assistantSession";

// The assistant's page with a stand-in shell: the stored choice, the statuses, the key and the
// model per provider. Whole generations are in assistantGeneration.test.ts.

describe("the assistant's page", () => {
  it.each([
    ["nothing stored", undefined, { provider: "codex", models: {} }],
    ["an unreadable record", "{not json", { provider: "codex", models: {} }],
    ["an unknown provider", '{"provider":"gemini","models":{},"x":1}', { provider: "codex", models: {} }],
    [
      "a record with extra members",
      '{"provider":"claude","models":{"claude":"opus"},"later":[1]}',
      { provider: "claude", models: { claude: "opus" }, later: [1] },
    ],
  ])("writes the preferences as it opens: %s", async (_, prefs, written) => {
    const { page, close } = await openWizard({ prefs });
    await expect.poll(async () => JSON.parse((await storedPrefs(page)) ?? "null")).toEqual(written);
    expect(await texts(page, ".ai-providers label.on b")).toEqual([written.provider === "claude" ? "Claude" : "ChatGPT"]);
    await close();
  });

  it("shows the statuses, the detail line and checks again on request", async () => {
    const { page, close } = await openWizard({ statuses: [providerStatuses(), providerStatuses(["codex", "openai"])] });
    await expect.poll(() => texts(page, ".ai-providers small")).toEqual(["Not connected", "Not connected", "No key", "No key"]);
    expect(await texts(page, ".ai-detail")).toEqual(["Codex CLI not found. Install it and run `codex login`.Check again"]);
    expect(await page.isDisabled(".ai-go")).toBe(true);
    await page.click(".ai-detail button");
    await expect.poll(() => texts(page, ".ai-providers small.ok")).toEqual(["Ready", "Ready"]);
    expect(await page.getAttribute(".ai-detail", "class")).toBe("ai-detail ok");
    expect(await page.locator(".ai-detail button").count()).toBe(0);
    expect(await page.isDisabled(".ai-go")).toBe(false);
    expect((await calls(page)).map((call) => call.name)).toEqual(["ai_status", "ai_status"]);
    await close();
  });

  it("saves and removes a key that never stays anywhere but in the field", async () => {
    const { page, close } = await openWizard({
      statuses: [providerStatuses(), providerStatuses(["openai"]), providerStatuses()],
      keys: ["This key does not look valid.", null, null],
    });
    await chooseProvider(page, "OpenAI");
    await expect.poll(() => texts(page, ".ai-row .ai-field span")).toEqual(["OpenAI key"]);
    expect(await texts(page, ".ai-row button")).toEqual(["Save key"]);
    await page.fill(".ai-row input", "   ");
    expect(await page.isDisabled(".ai-row button")).toBe(true);
    await page.fill(".ai-row input", " sk-test-secret ");
    await page.click(".ai-row button");
    await expect.poll(() => texts(page, ".ai-alert")).toEqual(["This key does not look valid."]);
    expect(await page.inputValue(".ai-row input")).toBe(" sk-test-secret ");
    await page.click(".ai-row button");
    await expect.poll(() => texts(page, ".ai-row .ai-field span")).toEqual(["Change the key"]);
    expect(await page.inputValue(".ai-row input")).toBe("");
    expect(await texts(page, ".ai-alert")).toEqual([]);
    await page.click(".ai-row button:has-text('Remove')");
    await expect.poll(() => texts(page, ".ai-row .ai-field span")).toEqual(["OpenAI key"]);
    expect((await calls(page, "ai_set_key")).map((call) => call.args)).toEqual([
      { provider: "openai", key: " sk-test-secret " },
      { provider: "openai", key: " sk-test-secret " },
      { provider: "openai", key: "" },
    ]);
    expect((await calls(page, "ai_status")).length).toBe(3);
    const stored = await page.evaluate(() => Object.values({ ...localStorage }).join("\n"));
    expect(stored).not.toContain("sk-test-secret");
    await close();
  });

  it("keeps the model per provider", async () => {
    const { page, close } = await openWizard();
    await chooseProvider(page, "OpenAI");
    await page.fill(MODEL, "gpt-x");
    await chooseProvider(page, "Claude");
    expect(await page.inputValue(MODEL)).toBe("");
    expect(await page.getAttribute(MODEL, "placeholder")).toBe("sonnet");
    await page.fill(MODEL, "opus");
    await chooseProvider(page, "OpenAI");
    expect(await page.inputValue(MODEL)).toBe("gpt-x");
    await chooseProvider(page, "ChatGPT");
    expect(await page.getAttribute(MODEL, "placeholder")).toBe("your account default");
    expect(JSON.parse((await storedPrefs(page))!)).toEqual({ provider: "codex", models: { openai: "gpt-x", claude: "opus" } });
    await close();
  });
});
