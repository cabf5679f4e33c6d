import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { SiteFacts } from "../../ui/assistant/analyseSite";
import { fakeAssistantShell, hugePngDataUrl, pngDataUrl, providerStatuses, svgDataUrl, type SiteAnswer } from "../support/assistantShell";
import { webKitTarget, type ProbeTarget } from "../support/inPage";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The site analysis's picture rules in WebKitGTK, the engine the product runs in, on the
// assistant's gallery page in the engine's reference browser with a stand-in shell. This engine
// reports 300 × 150 for an SVG without a size, and decodes a huge PNG at once but takes seconds
// to draw it.

let page: DrivenPage;
let target: ProbeTarget;

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/assistant.html");
  await waitFor(page, "return document.documentElement.dataset.mounted === 'true'");
  target = webKitTarget(page);
});
afterAll(() => page?.close());

interface Timed {
  facts: SiteFacts;
  /** The longest stretch in ms during which the page ran no timer. */
  longestPause: number;
  fetched: string[];
}

// Installs a new stand-in for each site, then analyses it while a timer watches the page.
async function analyse(site: Record<string, SiteAnswer>): Promise<Timed> {
  await target.run(fakeAssistantShell, { shell: true, statuses: [providerStatuses()], site });
  return target.run(async () => {
    let last = performance.now();
    let longestPause = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      longestPause = Math.max(longestPause, now - last);
      last = now;
    }, 5);
    const { facts } = await window.assistantPage.analyse("tidy.example");
    clearInterval(timer);
    const log = (window as unknown as { fake: { log: { name: string; args: { url: string; binary: boolean } }[] } }).fake.log;
    return { facts, longestPause, fetched: log.filter((call) => call.args.binary).map((call) => call.args.url) };
  }, null);
}

const fill = (colour: string, size: string) =>
  svgDataUrl(`<svg xmlns="http://www.w3.org/2000/svg" ${size}><rect width="100%" height="100%" fill="${colour}"/></svg>`);

describe("the icon choice in WebKitGTK", () => {
  it.each([
    ["no size at all: drawn as 512 × 512", "", "#22aa66"],
    ["relative sizes only: drawn as 512 × 512", 'width="100%" height="100%"', "#22aa66"],
    ["a wide viewBox: drawn at its proportions, the corner stays clear", 'viewBox="0 0 100 50"', null],
    ["a wide absolute size", 'width="200" height="100"', null],
  ])("an SVG with %s", async (_, size, bg) => {
    const { facts } = await analyse({
      "https://tidy.example/": { body: '<link rel="icon" href="/logo.svg">' },
      "https://tidy.example/logo.svg": { body: fill("#22aa66", size) },
    });
    expect(facts.icon).toMatch(/^data:image\/png;base64,/);
    expect(facts.iconBg).toBe(bg);
    expect(facts.colors).toEqual(["#22aa66"]);
  });

  it("passes over a picture that declares 12,000 × 12,000 pixels without holding the page, and takes the next", async () => {
    const { facts, longestPause, fetched } = await analyse({
      "https://tidy.example/": { body: '<link rel="manifest" href="/m.json"><link rel="apple-touch-icon" href="/t.png">' },
      "https://tidy.example/m.json": { body: JSON.stringify({ icons: [{ src: "/huge.png", sizes: "12000x12000" }] }) },
      "https://tidy.example/huge.png": { body: hugePngDataUrl(12000) },
      "https://tidy.example/t.png": { body: pngDataUrl(180, 180, () => [228, 50, 43, 255]) },
    });
    expect(fetched).toEqual(["https://tidy.example/huge.png", "https://tidy.example/t.png"]);
    expect(facts.iconBg).toBe("#e4322b");
    expect(longestPause).toBeLessThan(400);
  });
});
