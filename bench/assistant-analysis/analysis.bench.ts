import { it } from "vitest";
import { fakeAssistantShell, pngDataUrl, providerStatuses, type SiteAnswer } from "../../tests/support/assistantShell";
import { webKitTarget } from "../../tests/support/inPage";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession, type DrivenPage } from "../../tests/support/webdriver";
import { reportBench } from "../report";

// `analyseSite` on a heavy site in WebKitGTK with a stand-in host that answers at once: a 2 MiB
// page, three style sheets of 400,000 characters full of colour-like text, and six icon
// candidates of which five are passed over. Reference, in the same run: parsing the same page
// with DOMParser and reading each sheet once. The two run in turns, so that a change of load
// falls on both. Goal: the median of the runs' ratios at most 3.

const RUNS = 7;

function heavySite(): { site: Record<string, SiteAnswer>; page: string; sheets: string[] } {
  const paragraph = (i: number) =>
    `<section style="color:#${(i * 7919).toString(16).padStart(6, "0").slice(-6)}"><h2>Feature ${i}</h2>` +
    `<p>Plan your day, share lists and keep every note in one place, number ${i}. <a href="/p/${i}">More</a></p></section>\n`;
  let body = "";
  for (let i = 0; body.length < 2 * 1024 * 1024; i++) body += paragraph(i);
  const sheet = (seed: number) => {
    let text = "";
    for (let i = 0; text.length < 400_000; i++) {
      const hex = ((i * 2654435761 + seed) >>> 8).toString(16).padStart(6, "0").slice(-6);
      text += `.c${i}{color:#${hex};background:rgba(${i % 256}, ${(i * 3) % 256} ${(i * 7) % 256} / .5);border-color:#${hex.slice(0, 3)}}\n`;
    }
    return text.slice(0, 400_000);
  };
  const sheets = [1, 2, 3].map(sheet);
  const tiny = pngDataUrl(16, 16, () => [228, 50, 43, 255]);
  const icons = [1, 2, 3, 4, 5].map((n) => `<link rel="icon" href="/i${n}.png" sizes="${600 - n}x${600 - n}">`).join("");
  const page = `<!doctype html><html lang="en"><head><title>Heavy</title><meta name="description" content="A heavy page">
    ${icons}<link rel="apple-touch-icon" href="/touch.png">
    ${sheets.map((_, n) => `<link rel="stylesheet" href="/s${n}.css">`).join("")}</head><body>${body}</body></html>`;
  const site: Record<string, SiteAnswer> = {
    "https://heavy.example/": { body: page },
    "https://heavy.example/touch.png": { body: pngDataUrl(180, 180, (x, y) => [(x * 3) % 256, 120, (y * 5) % 256, 255]) },
  };
  sheets.forEach((text, n) => (site[`https://heavy.example/s${n}.css`] = { body: text }));
  for (let n = 1; n <= 5; n++) site[`https://heavy.example/i${n}.png`] = { body: tiny };
  return { site, page, sheets };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

it("assistant: site analysis of a heavy site in WebKitGTK", async () => {
  const server = await serveFolder("dist-gallery");
  const print = (line: string) => process.stdout.write(line + "\n");
  let page: DrivenPage | undefined;
  try {
    page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
    await page.navigate(`${server.origin}/assistant.html`);
    const target = webKitTarget(page);
    const { site, page: html, sheets } = heavySite();
    await target.run(fakeAssistantShell, { shell: true, statuses: [providerStatuses()], site });
    await target.run((fixture) => void ((window as unknown as { benchSite: unknown }).benchSite = fixture), { html, sheets });
    const ours: number[] = [];
    const reference: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      ours.push(
        await target.run(async () => {
          const started = performance.now();
          const { facts } = await window.assistantPage.analyse("heavy.example");
          if (!facts.icon) throw new Error("no icon chosen");
          return performance.now() - started;
        }, null),
      );
      reference.push(
        await target.run(() => {
          const { html, sheets } = (window as unknown as { benchSite: { html: string; sheets: string[] } }).benchSite;
          const started = performance.now();
          const doc = new DOMParser().parseFromString(html, "text/html");
          let sum = doc.querySelectorAll("*").length;
          for (const sheet of sheets) for (let i = 0; i < sheet.length; i++) sum += sheet.charCodeAt(i);
          if (sum < 0) throw new Error("unreachable");
          return performance.now() - started;
        }, null),
      );
    }
    const [a, b] = [median(ours), median(reference)];
    const ratio = median(ours.map((time, run) => time / reference[run]!));
    print("analyseSite on a 2 MiB page, 3 × 400,000-character sheets, 6 icon candidates (goal: at most 3 × the reference)");
    print(`  ours       median ${a.toFixed(1).padStart(8)} ms`);
    print(`  reference  median ${b.toFixed(1).padStart(8)} ms  (DOMParser of the page, each sheet read once)`);
    print(`  ratio of medians ${(a / b).toFixed(2)}, median of the runs' ratios ${ratio.toFixed(2)}`);
    reportBench("assistant-analysis", `site analysis / reference ${ratio.toFixed(2)}`, "≤ 3", ratio <= 3);
  } finally {
    await page?.close();
    await server.close();
  }
});
