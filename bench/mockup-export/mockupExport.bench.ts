import { it } from "vitest";
import { newMockupDoc, type MockupProject } from "../../ui/mockups/mockupProject";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession, type DrivenPage } from "../../tests/support/webdriver";

// The mockups editor's export of the "4:3" scene at 3× (4500 × 3375, the largest canvas by
// area) in WebKitGTK: from the press of the download button to the bytes handed to the save,
// against renderSlide on a bare canvas of the same size plus the same RGB PNG encoding, the two
// alternating in one run. The editor may add no second draw or copy: at most 1.2 × the bare path.

const RUNS = 5;
const GOAL = 1.2;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

async function run<T>(page: DrivenPage, script: string, ...args: unknown[]): Promise<T> {
  const result = await page.executeAsync<{ ok: T } | { error: string }>(
    `const done = arguments[arguments.length - 1]; (async () => { ${script} })().then((ok) => done({ ok }), (e) => done({ error: String(e) }));`,
    ...args,
  );
  if ("error" in result) throw new Error(result.error);
  return result.ok;
}

async function until(page: DrivenPage, script: string): Promise<void> {
  for (let i = 0; i < 300; i++) {
    if (await page.execute<boolean>(script)) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`Timed out: ${script}`);
}

it("exporting the 4:3 scene at 3× against the bare render and encode", async () => {
  const server = await serveFolder("dist-gallery");
  const page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
  try {
    const project: MockupProject = { version: 2, format: "4:3", doc: newMockupDoc("4:3"), uploads: {} };
    await page.navigate(`${server.origin}/editors.html`);
    await until(page, "return document.documentElement.dataset.galleryReady === 'true'");
    await page.execute("localStorage.setItem('vesk-mockups-project-v1:bench', arguments[0])", JSON.stringify(project));
    await page.navigate(`${server.origin}/editors.html?editor=mockups&project=bench&name=Bench&capture`);
    await until(page, "return document.documentElement.dataset.mounted === 'true' && !!document.querySelector('.vq-slide-frame canvas')");
    // Warm both paths once: fonts, sample screens and the encoder's first use.
    await run(page, "return (await window.gallery.exportFromDialog(3)).ms;");
    await run(page, "return window.gallery.benchBareExport(arguments[0], 4500, 3375, 1);", project.doc);
    const editor: number[] = [];
    const bare: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      editor.push(await run<number>(page, "return (await window.gallery.exportFromDialog(3)).ms;"));
      bare.push(...(await run<number[]>(page, "return window.gallery.benchBareExport(arguments[0], 4500, 3375, 1);", project.doc)));
    }
    const ratio = median(editor) / median(bare);
    const list = (values: number[]) => values.map((ms) => ms.toFixed(0)).join(", ");
    console.log(
      [
        `Milliseconds per export of 4:3 at 3× (4500 × 3375) in WebKitGTK, ${RUNS} runs each, alternating:`,
        `  editor (button to bytes handed over): median ${median(editor).toFixed(0)}  [${list(editor)}]`,
        `  bare renderSlide + RGB PNG:           median ${median(bare).toFixed(0)}  [${list(bare)}]`,
        `  editor / bare at the median: ${ratio.toFixed(2)} × (goal at most ${GOAL} ×)`,
        `BENCH mockup-export|editor / bare export of 4:3 at 3× in WebKitGTK: ${ratio.toFixed(2)} ×|≤ ${GOAL} ×|${ratio <= GOAL ? "yes" : "no"}`,
      ].join("\n"),
    );
  } finally {
    await page.close();
    await server.close();
  }
});
