import { it } from "vitest";
import { clickOn, cpuShare, focusTitle, loadAverage, openEditor, residentMb, startProduct, webProcess } from "../support/productWindow";
import { reportBench } from "../report";
import { waitFor } from "../../tests/window/harness";

// The web process of the product's own window while nothing moves: CPU over a stretch of
// SECONDS with the home view's search focused, with the New project dialog open over it, on the
// editor with nothing focused and with a title's text area focused; and its resident memory with
// a ten-slide project open against the home view. Fields are focused and dialogs opened with the
// platform's clicks, and each stretch starts once the caret stopped blinking (as GTK's entries
// do, BLINK_SECONDS after the last input); the blinking stretch before it is reported beside.

const SECONDS = Number(process.env.IDLE_SECONDS ?? 30);
const CPU_GOAL = 0.02;
const BLINK_SECONDS = 10;

it("CPU while nothing moves, and memory of an open ten-slide project", async () => {
  const app = await startProduct();
  const lines: string[] = [];
  const cpu = async (label: string, afterInput = false) => {
    if (afterInput) {
      const blinking = await cpuShare(webProcess(app), BLINK_SECONDS + 1);
      lines.push(`${label.padEnd(40)} ${(blinking * 100).toFixed(1).padStart(5)} % while the caret blinks (first ${BLINK_SECONDS + 1} s)`);
    } else await new Promise((done) => setTimeout(done, 2000));
    const share = await cpuShare(webProcess(app), SECONDS);
    lines.push(`${label.padEnd(40)} ${(share * 100).toFixed(1).padStart(5)} % of a core (load ${loadAverage()})`);
    reportBench(
      `idle: ${label}`,
      `${(share * 100).toFixed(1)} % of a core over ${SECONDS} s (load ${loadAverage()})`,
      "under 2 %",
      share < CPU_GOAL,
    );
  };
  try {
    const pid = webProcess(app);
    await new Promise((done) => setTimeout(done, 3000));
    const home = residentMb(pid);
    await cpu("home view");
    await clickOn(app, "input[type=search]");
    await cpu("home view, search focused", true);
    await app.execute(
      "document.activeElement.blur(); [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Create screenshots')).dataset.benchCreate = ''; return null",
    );
    await clickOn(app, "[data-bench-create]");
    await waitFor(app, "return document.querySelector('.dialog-backdrop') !== null");
    await cpu("home view, New project dialog open", true);
    await app.execute(
      "const b = [...document.querySelectorAll('.dialog-backdrop button')].find((x) => /cancel/i.test(x.textContent)); if (b) b.click(); return null",
    );
    await waitFor(app, "return document.querySelector('.dialog-backdrop') === null");
    await openEditor(app);
    await new Promise((done) => setTimeout(done, 5000));
    const editor = residentMb(pid);
    await cpu("editor");
    await focusTitle(app);
    await clickOn(app, ".vq-panel textarea");
    await cpu("editor, title focused", true);
    lines.push(
      `resident memory: home view ${home.toFixed(0)} MB, ten-slide project open ${editor.toFixed(0)} MB (+${(editor - home).toFixed(0)} MB)`,
    );
    reportBench(
      "memory of an open ten-slide project",
      `+${(editor - home).toFixed(0)} MB over the home view (${home.toFixed(0)} → ${editor.toFixed(0)} MB)`,
      "at most 400 MB above the home view",
      editor - home <= 400,
    );
    console.log(lines.join("\n"));
  } finally {
    await app.close();
  }
});
