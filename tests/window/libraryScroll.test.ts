import { afterAll, describe, expect, it } from "vitest";
import { newScreenshotProject } from "../../ui/document";
import { themeCatalogue } from "../../ui/generator";
import { projectKeys } from "../../ui/library/library";
import { LIBRARY_KEY, openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The themes in catalogue order; only their ids are used.
const { themes } = themeCatalogue("en");

// A long library in WebKitGTK, where the engine leaves the cards away from the view unrendered:
// a card scrolled to is still drawn, and the page keeps its length as the cards come into view.

const COUNT = 24;

function longLibrary(): Record<string, string> {
  const stored: Record<string, string> = {};
  const entries = Array.from({ length: COUNT }, (_, i) => {
    const id = `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`;
    stored[projectKeys(id)[1]] = JSON.stringify(newScreenshotProject(themes[i % themes.length]!.id, i % 3));
    return { id, name: `Project ${i + 1}`, favorite: false, updated: 1700000000000 + i };
  });
  stored[LIBRARY_KEY] = JSON.stringify(entries);
  return stored;
}

const drawn = (index: number) =>
  `return document.querySelectorAll('.project-card')[${index}]?.querySelectorAll('.project-thumb [data-painted]').length === 3`;
const length = "return document.querySelector('.library-main').scrollHeight";

let page: DrivenPage | undefined;

afterAll(async () => {
  await page?.close();
});

describe("a long library in the real engine", () => {
  it("draws the last card once scrolled to, and keeps the page's length as cards are shown", async () => {
    page = await openWebKitPage("dist", "/");
    const origin = await page.execute<string>(
      "localStorage.clear(); for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v); return location.origin",
      longLibrary(),
    );
    await page.navigate(`${origin}/`);
    await waitFor(page, drawn(0));
    const before = await page.execute<number>(length);
    expect(await page.execute<boolean>(drawn(COUNT - 1).replace("=== 3", "> 0"))).toBe(false);

    await page.execute("document.querySelector('.library-main').scrollTop = 1e6; return null");
    await waitFor(page, drawn(COUNT - 1));
    expect(await page.execute<number>(length)).toBe(before);
  });
});
