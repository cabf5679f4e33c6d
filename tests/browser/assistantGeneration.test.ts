import { describe, expect, it } from "vitest";
import {
  ADDRESS,
  calls,
  chooseProvider,
  created,
  en,
  markupAnswer,
  MODEL,
  openWizard,
  pt,
  SITE,
  steps,
  storedPrefs,
  texts,
} from "./assistantSession";

// The assistant's page with a stand-in shell: whole generations up to the project handed to
// the library, a failed request, an invalid address, a second Enter, and a plain browser.

describe("the assistant's page", () => {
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
