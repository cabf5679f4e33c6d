import { it } from "vitest";
import { newScreenshotProject } from "../../ui/document";
import { themes } from "../../ui/generator";
import { iconTemplates } from "../../ui/icon/templates";
import { defaultMockupProject, newMockupDoc, mockupAspects } from "../../ui/mockups/mockupProject";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, startSession, type DrivenPage } from "../../tests/support/webdriver";
import { reportBench } from "../report";

// The home view of the library with 40 projects (screenshot sets of five slides, mockups and
// icons) in WebKitGTK: from the home view shown to the last card preview drawn, against the same
// renderSlide and renderIcon calls on bare canvases in the same run, each on a freshly loaded
// page. Goal: the median at most 1.5 × the reference's.

const RUNS = 7;
const GOAL = 1.5;

interface Card {
  screenshots?: string;
  mockups?: string;
  icon?: string;
}

function cards(): Card[] {
  return Array.from({ length: 40 }, (_, i): Card => {
    if (i % 3 === 0) return { screenshots: JSON.stringify(newScreenshotProject(themes[i % themes.length]!.id, i % 3)) };
    if (i % 3 === 1) {
      const format = mockupAspects[i % mockupAspects.length]!.id;
      return { mockups: JSON.stringify({ ...defaultMockupProject(), format, doc: newMockupDoc(format) }) };
    }
    return { icon: JSON.stringify(iconTemplates[i % iconTemplates.length]!.settings) };
  });
}

/** The stored texts of a library holding the cards, newest first. */
function storage(all: Card[]): Record<string, string> {
  const stored: Record<string, string> = {};
  const entries = all.map((card, i) => {
    const id = `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`;
    if (card.icon) stored[`vesk-icon-editor-v1:${id}`] = card.icon;
    if (card.screenshots) stored[`vesk-screenshots-project:${id}`] = card.screenshots;
    if (card.mockups) stored[`vesk-mockups-project-v1:${id}`] = card.mockups;
    return { id, name: `Project ${i + 1}`, favorite: false, updated: 1700000000000 + i };
  });
  stored["corvane-projects-v1"] = JSON.stringify(entries);
  return stored;
}

function run<T>(page: DrivenPage, script: string, ...args: unknown[]): Promise<T> {
  return page
    .executeAsync<{ ok: T } | { error: string }>(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => ${script}).then((ok) => done({ ok }), (e) => done({ error: String(e) }));`,
      ...args,
    )
    .then((result) => {
      if ("error" in result) throw new Error(result.error);
      return result.ok;
    });
}

async function waitForTrue(page: DrivenPage, script: string, ...args: unknown[]): Promise<void> {
  for (let i = 0; i < 1200; i++) {
    if (await page.execute<boolean>(script, ...args)) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`timed out waiting for: ${script}`);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)]!;

it("library: the home view's card previews in WebKitGTK", async () => {
  const [product, gallery] = await Promise.all([serveFolder("dist"), serveFolder("dist-gallery")]);
  const print = (line: string) => process.stdout.write(line + "\n");
  const all = cards();
  const canvases = all.reduce((sum, card) => sum + (card.screenshots ? 3 : 1), 0);
  let page: DrivenPage | undefined;
  try {
    page = await startSession(MINIBROWSER, { ...process.env });
    await page.navigate(`${product.origin}/`);
    await page.execute(
      "localStorage.clear(); for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);",
      storage(all),
    );

    const ours: number[] = [];
    const reference: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      await page.navigate(`${product.origin}/`);
      await waitForTrue(
        page,
        `const drawn = [...document.querySelectorAll('.project-thumb canvas')].filter((c) => c.dataset.painted);
         return drawn.length === arguments[0];`,
        canvases,
      );
      ours.push(
        await page.execute<number>(
          `const mounted = performance.getEntriesByName('quillary:mounted')[0].startTime;
           return Math.max(...[...document.querySelectorAll('.project-thumb canvas')].map((c) => Number(c.dataset.painted))) - mounted;`,
        ),
      );
      await page.navigate(`${gallery.origin}/?bare`);
      await waitForTrue(page, "return typeof window.gallery === 'object'");
      reference.push(await run<number>(page, "window.gallery.benchLibraryReference(arguments[0])", all));
    }
    const [a, b] = [median(ours), median(reference)];
    print(`WebKitGTK: home view with 40 projects (${canvases} previews), ${RUNS} loads each`);
    print(`  ours, home view shown to last preview drawn, median ms ${a.toFixed(1)}   (all: ${ours.map((v) => v.toFixed(0)).join(" ")})`);
    print(
      `  reference, the same drawing on bare canvases, median ms ${b.toFixed(1)}   (all: ${reference.map((v) => v.toFixed(0)).join(" ")})`,
    );
    print(`  ratio of medians ${(a / b).toFixed(2)} (goal: at most ${GOAL} ×)`);
    reportBench("library", `home view previews ${(a / b).toFixed(2)} × the bare drawing`, `at most ${GOAL} ×`, a / b <= GOAL);
  } finally {
    await page?.close();
    await Promise.all([product.close(), gallery.close()]);
  }
});
