import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import type { AiProject } from "../../ui/assistant/buildAiProject";
import { createTranslator, languageStorageKey } from "../../ui/foundation/translator";
import { mergeOrder, patternSources } from "../../ui/foundation/texts";
import { fakeAssistantShell, providerStatuses, type ShellCall, type ShellFixtures } from "../support/assistantShell";
import { openPage } from "./harness";

// The assistant's page (the gallery build's assistant.html) with a stand-in shell: the stored
// choice, the statuses, the key, and whole generations up to the project handed to the library.

const en = createTranslator("en", mergeOrder, patternSources);
const pt = createTranslator("pt", mergeOrder, patternSources);
const PREFS = "corvane-ai-prefs";

interface Setup extends Partial<ShellFixtures> {
  language?: "en" | "pt";
  prefs?: string;
}

function seed({ language, prefs, key }: { language: string; prefs: string | null; key: string }) {
  localStorage.setItem(key, language);
  if (prefs !== null) localStorage.setItem("corvane-ai-prefs", prefs);
}

async function openWizard({ language = "en", prefs, ...fixtures }: Setup = {}) {
  const shell: ShellFixtures = { shell: true, statuses: [providerStatuses(["codex"])], site: {}, ...fixtures };
  const opened = await openPage("dist-gallery", "/assistant.html", {
    beforeLoad: async (page) => {
      await page.addInitScript(seed, { language, prefs: prefs ?? null, key: languageStorageKey });
      await page.addInitScript(fakeAssistantShell, shell);
    },
  });
  await opened.page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
  return opened;
}

const calls = (page: Page, name?: string) =>
  page
    .evaluate(() => (window as unknown as { fake: { log: ShellCall[] } }).fake.log)
    .then((log) => log.filter((call) => !name || call.name === name));
const storedPrefs = (page: Page) => page.evaluate((key) => localStorage.getItem(key), PREFS);
const created = (page: Page) => page.evaluate(() => window.assistantPage.created) as Promise<AiProject[]>;
const texts = (page: Page, selector: string) => page.locator(selector).allTextContents();
const steps = (page: Page) => page.$$eval(".ai-steps li", (items) => items.map((item) => `${item.className} ${item.textContent}`));
const chooseProvider = (page: Page, name: string) => page.locator(".ai-providers label", { hasText: name }).click();
const ADDRESS = ".ai-card > .ai-field input[inputmode=url]";
const MODEL = ".ai-card > .ai-field input:not([inputmode])";

const SITE = {
  "https://tidy.example/": {
    body: `<html lang="en"><title>Tidy</title><meta name="description" content="${"d".repeat(399)}😀 and more">
      <link rel="manifest" href="/m.json"><h1>Plan</h1>`,
  },
  "https://tidy.example/m.json": { body: '{"short_name":"Tidy\\ud800","theme_color":"#3355ff"}' },
};
const markupAnswer = JSON.stringify({
  name: "<b>Tidy</b>",
  theme: "neural",
  slides: [{ title: '<img src=x onerror="window.pwned=1">\n*Plan*', subtitle: "<script>window.pwned=2</script>" }],
  banner: { title: "<i>Big</i>", subtitle: "" },
  tags: ["<u>Free</u>"],
  icon: "leaf",
});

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

  it("builds a project whose captions and name stay text, from a site with a cut emoji and a lone surrogate", async () => {
    const { page, close } = await openWizard({ site: SITE, generate: [{ value: "```json\n" + markupAnswer + "\n```" }] });
    await page.fill(ADDRESS, "tidy.example");
    await page.press(ADDRESS, "Enter");
    await expect.poll(() => created(page)).toHaveLength(1);
    const [project] = await created(page);
    expect(project!.name).toBe("<b>Tidy</b>");
    const titles = project!.shots.profiles["ios-phone"]!.slides.flatMap((slide) =>
      slide.layers.flatMap((layer) => (layer.type === "text" ? [layer.text] : [])),
    );
    expect(titles).toContain('<img src=x onerror="window.pwned=1">\n*Plan*');
    expect(project!.icon).toMatchObject({ source: "clipart", clipart: "leaf" });
    const [request] = await calls(page, "ai_generate");
    expect(request!.args).toMatchObject({ provider: "codex", model: null });
    const facts = JSON.parse(String(request!.args.prompt)) as { description: string; name: string };
    expect(facts).toMatchObject({ description: "d".repeat(399), name: "Tidy\ufffd" });
    expect(await steps(page)).toEqual([
      "ok Reading the page",
      "ok Looking for the icon",
      "ok Reading the colours",
      "ok Writing the texts with ChatGPT",
      "run Building icon, screenshots, banner and mockup",
    ]);
    expect(await page.evaluate(() => (window as unknown as { pwned?: number }).pwned)).toBeUndefined();
    await close();
  });

  it("shows where a failed plan request stopped, in Portuguese, and keeps the form", async () => {
    const { page, close } = await openWizard({ language: "pt", site: SITE, generate: [{ reject: "The AI took too long. Try again." }] });
    await page.fill(ADDRESS, "tidy.example");
    await page.click(".ai-go");
    await expect.poll(() => texts(page, ".ai-alert")).toEqual([pt.translateHostMessage("The AI took too long. Try again.")]);
    expect(await steps(page)).toEqual([
      `ok ${pt.translate("Reading the page")}`,
      `ok ${pt.translate("Looking for the icon")}`,
      `ok ${pt.translate("Reading the colours")}`,
      `fail ${pt.translate("Writing the texts with {name}", { name: "ChatGPT" })}`,
    ]);
    expect(await page.inputValue(ADDRESS)).toBe("tidy.example");
    expect(await page.isDisabled(".ai-go")).toBe(false);
    expect(await created(page)).toEqual([]);
    await close();
  });

  it("fails an address of spaces with an empty step list and no fetch", async () => {
    const { page, close } = await openWizard();
    await page.fill(ADDRESS, "   ");
    await page.click(".ai-go");
    await expect.poll(() => texts(page, ".ai-alert")).toEqual([en.translate("Invalid address.")]);
    expect(await page.locator(".ai-steps").count()).toBe(0);
    expect(await calls(page, "ai_fetch")).toEqual([]);
    await close();
  });

  it("starts nothing on a second Enter while a generation runs", async () => {
    const { page, close } = await openWizard({ site: SITE, generate: [{ value: markupAnswer, hold: true }] });
    await page.fill(ADDRESS, "tidy.example");
    await page.press(ADDRESS, "Enter");
    await expect.poll(() => calls(page, "ai_generate")).toHaveLength(1);
    await page.press(ADDRESS, "Enter");
    await page.press(MODEL, "Enter");
    expect(await texts(page, ".ai-go")).toEqual(["Generating…"]);
    expect(await page.isDisabled(".ai-go")).toBe(true);
    await page.evaluate(() => (window as unknown as { fake: { release(): void } }).fake.release());
    await expect.poll(() => created(page)).toHaveLength(1);
    expect((await calls(page, "ai_fetch")).filter((call) => call.args.page === null)).toHaveLength(1);
    expect(await calls(page, "ai_generate")).toHaveLength(1);
    await close();
  });

  it("makes not one call in a plain browser, and still stores the choice", async () => {
    const { page, close } = await openWizard({ shell: false });
    expect(await texts(page, ".ai-alert")).toEqual([
      en.translate("AI mode works in the installed app: it reads the site and talks to the AI outside the browser."),
    ]);
    await chooseProvider(page, "OpenRouter");
    await page.fill(".ai-row input", "sk-or-1");
    await page.fill(MODEL, "any/model");
    await page.fill(ADDRESS, "tidy.example");
    await page.press(ADDRESS, "Enter");
    expect(await texts(page, ".ai-providers small")).toEqual(Array(4).fill("Checking…"));
    expect(await page.locator(".ai-detail").count()).toBe(0);
    expect(await page.isDisabled(".ai-row button")).toBe(true);
    expect(await page.isDisabled(".ai-go")).toBe(true);
    expect(JSON.parse((await storedPrefs(page))!)).toEqual({ provider: "openrouter", models: { openrouter: "any/model" } });
    await page.waitForTimeout(300);
    expect(await calls(page)).toEqual([]);
    await close();
  });
});
