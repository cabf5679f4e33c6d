import { it } from "vitest";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession, type DrivenPage } from "../../tests/support/webdriver";
import { percentile, reportBench } from "../report";

// The icon editor in WebKitGTK (its reference browser), each against a reference in the same run:
// - the icon package: time to the archive's bytes, against drawing the same twenty surfaces with
//   renderIcon and encoding each with the engine's own PNG encoder (goal: at most 1.5 ×);
// - a slider move with a 3 MB picture as foreground: from the input event to both preview
//   canvases drawn and the record stored, against the two draws from the decoded picture plus
//   one bare write of the record's text (goal: median at most 1.3 ×).

const PACKAGE_RUNS = 7;
const SLIDER_RUNS = 100;

const fixed = (value: number, width = 9, digits = 1): string => value.toFixed(digits).padStart(width);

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

async function waitForTrue(page: DrivenPage, script: string): Promise<void> {
  for (let i = 0; i < 600; i++) {
    if (await page.execute<boolean>(script)) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`timed out waiting for: ${script}`);
}

function report(
  print: (line: string) => void,
  title: string,
  { ours, reference }: { ours: number[]; reference: number[] },
  goal: string,
  figure: string,
  most: number,
) {
  const [a, b] = [percentile(ours, 0.5), percentile(reference, 0.5)];
  print(`${title} (${goal})`);
  const mean = (values: number[]) => values.reduce((sum, value) => sum + value, 0) / values.length;
  print("             median ms   p95 ms   mean ms");
  print(`  ours       ${fixed(a)}${fixed(percentile(ours, 0.95))}${fixed(mean(ours), 10, 2)}`);
  print(`  reference  ${fixed(b)}${fixed(percentile(reference, 0.95))}${fixed(mean(reference), 10, 2)}`);
  print(`  ratio of medians ${(a / b).toFixed(2)}`);
  reportBench("icon", `${figure} / reference ${(a / b).toFixed(2)}`, `≤ ${most}`, a / b <= most);
}

it("icon: package and slider move in WebKitGTK", async () => {
  const server = await serveFolder("dist-gallery");
  const print = (line: string) => process.stdout.write(line + "\n");
  let page: DrivenPage | undefined;
  try {
    page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
    await page.navigate(`${server.origin}/icon.html`);
    await waitForTrue(page, "return document.documentElement.dataset.iconPageReady === 'true'");

    const packaged = await run<{ ours: number[]; reference: number[] }>(page, "window.iconPage.benchPackage(arguments[0])", PACKAGE_RUNS);
    report(print, `WebKitGTK: icon package, ${PACKAGE_RUNS} runs`, packaged, "goal: at most 1.5 × the reference", "package", 1.5);

    const size = await run<number>(
      page,
      `window.iconPage.noisePicture(3e6).then((image) => {
         localStorage.clear();
         localStorage.setItem("vesk-icon-editor-v1:bench", JSON.stringify({ source: "image", image }));
         window.iconPage.mount("bench", "Bench");
         return Math.round((image.length * 3) / 4);
       })`,
    );
    await waitForTrue(page, "return Number(document.querySelector('.icon-canvas-frame canvas')?.dataset.painted ?? 0) > 0");
    const moved = await run<{ ours: number[]; reference: number[]; stored: number[]; painted: number[] }>(
      page,
      "window.iconPage.benchSlider(arguments[0])",
      SLIDER_RUNS,
    );
    report(
      print,
      `WebKitGTK: slider move with a ${(size / 1e6).toFixed(1)} MB picture, ${SLIDER_RUNS} moves`,
      moved,
      "goal: median at most 1.3 × the reference",
      "slider move",
      1.3,
    );
    print(
      `  of ours, median ms to the record stored ${percentile(moved.stored, 0.5).toFixed(1)}, to both canvases drawn ${percentile(moved.painted, 0.5).toFixed(1)}`,
    );
  } finally {
    await page?.close();
    await server.close();
  }
});
