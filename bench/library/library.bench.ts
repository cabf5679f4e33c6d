import { it } from "vitest";
import { readdirSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { newScreenshotProject } from "../../ui/document";
import { fillScreens } from "../../ui/document/screens";
import { themeCatalogue } from "../../ui/generator";
import { cardPictureKey } from "../../ui/library/cardPicture";
import { projectKeys } from "../../ui/library/library";
import { dataUrl, solidPng } from "../../tests/support/iconProbe";
import { serveFolder } from "../../tests/support/staticServer";
import { generatedStoreProject } from "../../tests/support/storeProjects";
import { MINIBROWSER, paintingLikeTheApp, startSession, type DrivenPage } from "../../tests/support/webdriver";
import { percentile, reportBench } from "../report";
import { FIRST_PAINT, homeProbe, type HomeLoad as Load } from "../support/homeProbe";

// The themes in catalogue order; only their ids are used.
const { themes } = themeCatalogue("en");

// The home view of the library in WebKitGTK, in two libraries: 40 screenshot projects (one per
// theme, sample screens) and 10 projects of 40 uploaded screenshots each. Each load is timed
// from the start of navigation to the moment every card in view is drawn, the page has painted
// its first frame and it answers a click (a task posted then runs), beside an empty library's
// first paint (goal: at most 1.5 ×) and beside the bare minimum of that work, the empty
// library's first paint plus the bare drawing of the in-view cards' stored pictures (goal: at
// most 1.5 ×). Each load of the library follows a load of an empty one, and each such pair gives
// a ratio: the figures are the pairs' medians. Also the longest gap of the page's thread after
// the load (goal: none over 50 ms) and the web process's memory above an empty library's (goal:
// at most 300 MB). And the first loads of each library, before any picture is stored (the first
// start after an upgrade, a move or an import): there the cards draw theirs from the records, and
// the page must answer from its first paint on all the same (goals: no task over 50 ms after the
// first paint, and no click waiting over 100 ms from the first paint on).

const RUNS = 9;
const FIRST_RUNS = 5;
const GOAL = 1.5;
const MB = 1024 * 1024;

type Library = Record<string, string>;

function libraryOf(records: string[]): Library {
  const stored: Library = {};
  const entries = records.map((record, i) => {
    const id = `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`;
    stored[projectKeys(id)[1]] = record;
    return { id, name: `Project ${i + 1}`, favorite: false, updated: 1700000000000 + i };
  });
  stored["corvane-projects-v1"] = JSON.stringify(entries);
  return stored;
}

function themeLibrary(): Library {
  return libraryOf(Array.from({ length: 40 }, (_, i) => JSON.stringify(newScreenshotProject(themes[i % themes.length]!.id, i % 3))));
}

function uploadLibrary(): Library {
  return libraryOf(
    Array.from({ length: 10 }, (_, p) => {
      const project = generatedStoreProject("ios", "", { slides: 40 });
      const phone = project.profiles["ios-phone"]!;
      const keys = phone.slides.map((_, s) => `shot-${s}`);
      const uploads = Object.fromEntries(
        keys.map((key, s) => [key, dataUrl("image/png", solidPng(30, 64, [(p * 23) % 255, (s * 6) % 255, 120]))]),
      );
      fillScreens(
        phone,
        keys.map((key) => `up:${key}`),
      );
      return JSON.stringify({ ...project, profiles: { "ios-phone": phone }, uploads });
    }),
  );
}

// The web processes below this one (the engine's renderers) and their resident memory.
function webProcesses(): number[] {
  const parents = new Map<number, number>();
  const commands = new Map<number, string>();
  for (const name of readdirSync("/proc")) {
    const pid = Number(name);
    if (!Number.isInteger(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      parents.set(pid, Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
      commands.set(pid, readFileSync(`/proc/${pid}/cmdline`, "utf8"));
    } catch {
      // Gone while read.
    }
  }
  const below = (pid: number): boolean => {
    for (let at = parents.get(pid); at !== undefined && at > 1; at = parents.get(at)) if (at === process.pid) return true;
    return false;
  };
  return [...commands].filter(([pid, command]) => command.includes("WebKitWebProcess") && below(pid)).map(([pid]) => pid);
}

const residentKb = () =>
  webProcesses().reduce((sum, pid) => sum + Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0), 0);

async function execute<T>(page: DrivenPage, script: string, ...args: unknown[]): Promise<T> {
  const result = await page.executeAsync<{ ok: T } | { error: string }>(
    `const done = arguments[arguments.length - 1];
     Promise.resolve().then(() => ${script}).then((ok) => done({ ok }), (e) => done({ error: String(e) }));`,
    ...args,
  );
  if ("error" in result) throw new Error(result.error);
  return result.ok;
}

async function waitForTrue(page: DrivenPage, script: string): Promise<void> {
  for (let i = 0; i < 2400; i++) {
    if (await page.execute<boolean>(script)) return;
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error(`timed out waiting for: ${script}`);
}

const setStorage = (page: DrivenPage, entries: Library) =>
  page.execute("localStorage.clear(); for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v); return null", entries);

// Every timed load starts from a blank page, so that no load bears the leaving of the page before
// it: leaving a full library costs more than leaving an empty one.
async function navigateFromBlank(page: DrivenPage, url: string): Promise<void> {
  await page.navigate("about:blank");
  await page.navigate(url);
}

/** A load of the page, timed to its first paint. */
async function firstPaint(page: DrivenPage, origin: string): Promise<number> {
  await navigateFromBlank(page, `${origin}/`);
  await waitForTrue(page, "return performance.getEntriesByName('quillary:mounted').length > 0");
  // Two frames on, the first paint is on record.
  return execute<number>(
    page,
    `new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))).then(() => ${FIRST_PAINT})`,
  );
}

// The web process's memory with an empty library, after a few loads of it.
async function emptyLibraryKb(page: DrivenPage, origin: string): Promise<number> {
  await page.navigate(`${origin}/`);
  await setStorage(page, {});
  for (let i = 0; i < 3; i++) await firstPaint(page, origin);
  await new Promise((done) => setTimeout(done, 1500));
  return residentKb();
}

async function load(page: DrivenPage, origin: string): Promise<Load> {
  await navigateFromBlank(page, `${origin}/`);
  return execute<Load>(page, homeProbe(true));
}

it("library: the home view's cards in WebKitGTK", async () => {
  const [product, gallery] = await Promise.all([serveFolder("dist"), serveFolder("dist-gallery")]);
  const print = (line: string) => process.stdout.write(line + "\n");
  let page: DrivenPage | undefined;
  try {
    page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
    // The size of the product's default window, where a home view shows about eight cards.
    await page.resize(1400, 900);
    print(
      `load average ${loadavg()
        .map((value) => value.toFixed(2))
        .join(" ")}`,
    );
    for (const [name, library] of [
      ["40 theme projects", themeLibrary()],
      ["10 projects of 40 uploads", uploadLibrary()],
    ] as const) {
      const emptyKb = await emptyLibraryKb(page, product.origin);
      // First loads: each from the records alone, set while no page of the app runs (one that
      // runs could still store a picture after them).
      const firsts: Load[] = [];
      for (let i = 0; i < FIRST_RUNS; i++) {
        await page.navigate(`${product.origin}/no-page`);
        await setStorage(page, library);
        firsts.push(await load(page, product.origin));
      }
      // The library as the first load left it, its stored pictures included.
      const drawn = await page.execute<Library>("return Object.fromEntries(Object.entries(localStorage))");
      // In pairs, an empty library's first paint and then a load of the full one: a slow spell of
      // the machine falls on both sides of a pair, and each pair gives a ratio of its own.
      const empties: number[] = [];
      const loads: Load[] = [];
      for (let i = 0; i < RUNS; i++) {
        await setStorage(page, {});
        empties.push(await firstPaint(page, product.origin));
        await setStorage(page, drawn);
        loads.push(await load(page, product.origin));
      }
      await new Promise((done) => setTimeout(done, 1500));
      const kb = residentKb();
      // The stored pictures of the cards in view, drawn bare on the gallery's page.
      const pictures = await page.execute<unknown[]>(
        `return [...document.querySelectorAll('.project-card')].slice(0, arguments[0]).map((card, i) => JSON.parse(localStorage.getItem(arguments[1][i]) || 'null')).filter(Boolean)`,
        loads[0]!.inView,
        JSON.parse(library["corvane-projects-v1"]!).map((entry: { id: string }) => cardPictureKey(entry.id)),
      );
      const bare: number[] = [];
      for (let i = 0; i < RUNS; i++) {
        await page.navigate(`${gallery.origin}/?bare`);
        await waitForTrue(page, "return document.documentElement.dataset.galleryReady === 'true'");
        bare.push(await execute<number>(page, "window.gallery.benchPictureDraws(arguments[0])", pictures));
      }
      const median = (values: number[]) => percentile(values, 0.5);
      const bareMs = median(bare);
      const longest = Math.max(...loads.map((l) => l.longest));
      const growth = (kb - emptyKb) / 1024;
      print(`${name}: ${loads[0]!.inView} cards in view, ${pictures.length} stored pictures among them`);
      print(
        `  empty library first paints ${empties.map((ms) => ms.toFixed(0)).join(" ")} ms; bare drawing of the pictures ${bareMs.toFixed(1)} ms`,
      );
      print(
        `  first loads (no pictures yet): in view drawn and answering at ${firsts.map((l) => l.answered.toFixed(0)).join(" ")} ms; longest gaps ${firsts.map((l) => l.longest.toFixed(0)).join(" ")} ms; clicks waiting over 100 ms until ${firsts.map((l) => l.slowFor.toFixed(0)).join(" ")} ms after the first paint`,
      );
      print(
        `  (first loads: probe began, first paint, cards drawn: ${firsts.map((l) => [l.started, l.painted, l.drawn].map((t) => t.toFixed(0)).join("/")).join(" ")} ms)`,
      );
      print(
        `  later loads (each after an empty library's): ${loads.map((l) => l.answered.toFixed(0)).join(" ")} ms; longest gaps ${loads.map((l) => l.longest.toFixed(0)).join(" ")} ms`,
      );
      print(
        `  (probe began, first paint, cards drawn: ${loads.map((l) => [l.started, l.painted, l.drawn].map((t) => t.toFixed(0)).join("/")).join(" ")} ms)`,
      );
      print(`  web process ${(kb / 1024).toFixed(0)} MB, empty library ${(emptyKb / 1024).toFixed(0)} MB`);
      // The median of the pairs' ratios.
      const vsEmpty = median(loads.map((l, i) => l.answered / empties[i]!));
      const vsReference = median(loads.map((l, i) => l.answered / (empties[i]! + bareMs)));
      reportBench(
        "library",
        `${name}: in view drawn and answering / empty first paint ${vsEmpty.toFixed(2)}`,
        `≤ ${GOAL}`,
        vsEmpty <= GOAL,
      );
      reportBench("library", `${name}: the same / empty paint + bare pictures ${vsReference.toFixed(2)}`, `≤ ${GOAL}`, vsReference <= GOAL);
      reportBench("library", `${name}: longest task after load ${longest.toFixed(0)} ms`, "≤ 50 ms", longest <= 50);
      const firstLongest = Math.max(...firsts.map((l) => l.longest));
      const firstSlow = Math.max(...firsts.map((l) => l.slowFor));
      reportBench(
        "library",
        `${name}, no pictures stored: longest task after the first paint ${firstLongest.toFixed(0)} ms`,
        "≤ 50 ms",
        firstLongest <= 50,
      );
      reportBench(
        "library",
        `${name}, no pictures stored: clicks wait over 100 ms until ${firstSlow.toFixed(0)} ms after the first paint`,
        "0 ms",
        firstSlow === 0,
      );
      reportBench("library", `${name}: memory above an empty library ${growth.toFixed(0)} MB`, "≤ 300 MB", growth * MB <= 300 * MB);
    }
  } finally {
    await page?.close();
    await Promise.all([product.close(), gallery.close()]);
  }
}, 1_800_000);
