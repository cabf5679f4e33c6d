import type { Page } from "playwright-core";
import type { AiProject } from "../../ui/assistant/buildAiProject";
import { createTranslator, languageStorageKey } from "../../ui/foundation/translator";
import { mergeOrder, patternSources } from "../../ui/foundation/texts";
import { fakeAssistantShell, providerStatuses, type ShellCall, type ShellFixtures } from "../support/assistantShell";
import { openPage } from "./harness";

// What the assistant page's test files share: the page (the gallery build's assistant.html)
// with a stand-in shell, read back through its fake's log, its storage and its controls, and a
// small site to generate from.

export const en = createTranslator("en", mergeOrder, patternSources);
export const pt = createTranslator("pt", mergeOrder, patternSources);
export const PREFS = "corvane-ai-prefs";

interface Setup extends Partial<ShellFixtures> {
  language?: "en" | "pt";
  prefs?: string;
}

function seed({ language, prefs, key }: { language: string; prefs: string | null; key: string }) {
  localStorage.setItem(key, language);
  if (prefs !== null) localStorage.setItem("corvane-ai-prefs", prefs);
}

export async function openWizard({ language = "en", prefs, ...fixtures }: Setup = {}) {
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

export const calls = (page: Page, name?: string) =>
  page
    .evaluate(() => (window as unknown as { fake: { log: ShellCall[] } }).fake.log)
    .then((log) => log.filter((call) => !name || call.name === name));
export const storedPrefs = (page: Page) => page.evaluate((key) => localStorage.getItem(key), PREFS);
export const created = (page: Page) => page.evaluate(() => window.assistantPage.created) as Promise<AiProject[]>;
export const texts = (page: Page, selector: string) => page.locator(selector).allTextContents();
export const steps = (page: Page) => page.$$eval(".ai-steps li", (items) => items.map((item) => `${item.className} ${item.textContent}`));
export const chooseProvider = (page: Page, name: string) => page.locator(".ai-providers label", { hasText: name }).click();
export const ADDRESS = ".ai-card > .ai-field input[inputmode=url]";
export const MODEL = ".ai-card > .ai-field input:not([inputmode])";

export const SITE = {
  "https://tidy.example/": {
    body: `<html lang="en"><title>Tidy</title><meta name="description" content="${"d".repeat(399)}😀 and more">
      <link rel="manifest" href="/m.json"><h1>Plan</h1>`,
  },
  "https://tidy.example/m.json": { body: '{"short_name":"Tidy\\ud800","theme_color":"#3355ff"}' },
};
export const markupAnswer = JSON.stringify({
  name: "<b>Tidy</b>",
  theme: "neural",
  slides: [{ title: '<img src=x onerror="window.pwned=1">\n*Plan*', subtitle: "<script>window.pwned=2</script>" }],
  banner: { title: "<i>Big</i>", subtitle: "" },
  tags: ["<u>Free</u>"],
  icon: "leaf",
});
