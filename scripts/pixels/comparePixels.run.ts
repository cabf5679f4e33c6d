import type { Browser, Page } from "playwright-core";
import { launchChromium } from "../../tests/support/chromium";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { chromiumTarget, webKitTarget, type InPage, type ProbeTarget } from "../../tests/support/inPage";
import { REPOSITORY, serveFolder, type StaticServer } from "../../tests/support/staticServer";
import { startSession, type DrivenPage } from "../../tests/support/webdriver";
import { AUTOMATION_BINARY, freshFolder, waitFor, windowPicture } from "../../tests/window/harness";

// Renders two builds of the interface (QUILLARY_PIXELS_BEFORE and QUILLARY_PIXELS_AFTER, each a
// checkout with dist/ and dist-gallery/ built) in both engines and compares them: the built page,
// the test pages that mount one view, and every item of the scene gallery. Chromium runs through
// playwright-core; WebKitGTK is the application's own window, sent to each build served on
// loopback. Prints one line per engine and fails when any picture differs.

const SIDES = { before: process.env.QUILLARY_PIXELS_BEFORE ?? "", after: process.env.QUILLARY_PIXELS_AFTER ?? "" };
const VIEWPORT = { width: 1400, height: 900 };

// The pages that show views, as an address of a built folder and what "ready" means there.
const VIEWS: ReadonlyArray<{ name: string; folder: "dist" | "dist-gallery"; path: string; ready: string }> = [
  { name: "home", folder: "dist", path: "/", ready: "document.documentElement.dataset.mounted === 'true'" },
  {
    name: "editing harness",
    folder: "dist-gallery",
    path: "/editors.html?harness=editing",
    ready: "document.documentElement.dataset.mounted === 'true'",
  },
  {
    name: "screenshot editor",
    folder: "dist-gallery",
    path: "/editors.html?editor=screenshots&project=pixels&name=Pixels",
    ready: "document.querySelectorAll('.vq-rail button').length > 0",
  },
  {
    name: "mockups editor",
    folder: "dist-gallery",
    path: "/editors.html?editor=mockups&project=pixels-mockups&name=Pixels",
    ready: "document.querySelector('.vq-app') !== null",
  },
  {
    name: "icon editor",
    folder: "dist-gallery",
    path: "/icon.html?project=pixels-icon&name=Pixels",
    ready: "document.querySelector('.icon-editor') !== null",
  },
  { name: "install panel", folder: "dist-gallery", path: "/install.html", ready: "document.documentElement.dataset.mounted === 'true'" },
  { name: "assistant", folder: "dist-gallery", path: "/assistant.html", ready: "document.documentElement.dataset.mounted === 'true'" },
];

/** One engine's view of a page: probes, a script condition, a screenshot of the viewport. */
interface Engine {
  target: ProbeTarget;
  until(condition: string): Promise<void>;
  screenshot(): Promise<Buffer>;
  close(): Promise<void>;
}

// In the page: the names of the gallery's items ("section/item").
const galleryItems: InPage<null, string[]> = () =>
  (window as unknown as { gallery: { sections(): { id: string; items: { id: string }[] }[] } }).gallery
    .sections()
    .flatMap((section) => section.items.map((item) => `${section.id}/${item.id}`));

// In the page: one item drawn and hashed (FNV-1a over its RGBA bytes, both ways round), so that
// only the hash leaves the page.
const itemHash: InPage<string, string> = async (name) => {
  const gallery = (window as unknown as { gallery: Record<string, (...args: unknown[]) => unknown> }).gallery;
  const [section, item] = name.split("/");
  const id = (await gallery.renderItem!(section, item)) as string;
  const pixels = gallery.pixels!(id) as number[];
  gallery.dispose!(id);
  let forward = 0x811c9dc5;
  let backward = 0x811c9dc5;
  for (let i = 0; i < pixels.length; i++) {
    forward = Math.imul(forward ^ pixels[i]!, 0x01000193) >>> 0;
    backward = Math.imul(backward ^ pixels[pixels.length - 1 - i]!, 0x01000193) >>> 0;
  }
  return `${pixels.length}:${forward.toString(16)}:${backward.toString(16)}`;
};

// In the page: holds the picture still for a screenshot, as playwright does for Chromium: the
// caret hidden, finite animations at their end and endless ones stopped.
const holdStill: InPage<null, null> = () => {
  if (!document.getElementById("pixels-still")) {
    const style = document.createElement("style");
    style.id = "pixels-still";
    style.textContent = "*, *::before, *::after { caret-color: transparent !important; }";
    document.head.append(style);
  }
  for (const animation of document.getAnimations()) {
    if (animation.effect?.getComputedTiming().endTime === Infinity) animation.cancel();
    else animation.finish();
  }
  return null;
};

const nextFrame: InPage<null, null> = () => new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(null), 100)));

// A view is settled once four screenshots in a row agree (fonts, pictures and canvases drawn,
// a caret that was blinking has stopped).
async function settledShot(engine: Engine): Promise<Buffer> {
  await engine.until("document.fonts.status === 'loaded'");
  await engine.target.run(holdStill, null);
  let last = await engine.screenshot();
  let same = 0;
  for (let attempt = 0; attempt < 60 && same < 3; attempt++) {
    await engine.target.run(nextFrame, null);
    await engine.target.run(holdStill, null);
    const next = await engine.screenshot();
    same = next.equals(last) ? same + 1 : 0;
    last = next;
  }
  return last;
}

type Opener = (path: string) => Promise<Engine>;
type Side = (folder: Folder, work: (open: Opener) => Promise<void>) => Promise<void>;
type Folder = "dist" | "dist-gallery";

const OUT = join(REPOSITORY, "build/pixels");

// Takes each view of a folder on both sides and hashes the gallery's scenes. The window does not
// always draw a view to the same pixels from one start to the next (text and pictures may land
// one step of grey apart), so a view that differs is taken again, up to three times on each
// side and the sides in turn first, and counts as identical once both sides have drawn one same
// picture. The last pictures of a view that still differs are kept in build/pixels/.
async function compareFolder(folder: Folder, before: Side, after: Side, pictures: Map<string, boolean>, engineName: string): Promise<void> {
  const views = VIEWS.filter((view) => view.folder === folder);
  const shots = { before: new Map<string, Buffer[]>(), after: new Map<string, Buffer[]>() };
  const alike = (name: string) =>
    (shots.before.get(name) ?? []).some((one) => (shots.after.get(name) ?? []).some((other) => one.equals(other)));
  for (let round = 0; round < 3; round++) {
    const pending = views.filter((view) => !alike(view.name));
    if (pending.length === 0) break;
    const order = round % 2 === 0 ? (["before", "after"] as const) : (["after", "before"] as const);
    for (const side of order) {
      await (side === "before" ? before : after)(folder, async (open) => {
        for (const view of pending) {
          const engine = await open(view.path);
          await engine.until(view.ready);
          shots[side].set(view.name, [...(shots[side].get(view.name) ?? []), await settledShot(engine)]);
          await engine.close();
        }
      });
    }
  }
  for (const view of views) {
    pictures.set(`view ${view.name}`, alike(view.name));
    if (alike(view.name)) continue;
    mkdirSync(OUT, { recursive: true });
    for (const side of ["before", "after"] as const)
      writeFileSync(join(OUT, `${engineName}-${view.name.replace(/\W+/g, "-")}-${side}.png`), shots[side].get(view.name)!.at(-1)!);
  }
  if (folder !== "dist-gallery") return;
  const hashes = { before: new Map<string, string>(), after: new Map<string, string>() };
  for (const [side, run] of [
    ["before", before],
    ["after", after],
  ] as const) {
    await run(folder, async (open) => {
      const engine = await open("/?bare");
      await engine.until("document.documentElement.dataset.galleryReady === 'true'");
      for (const name of await engine.target.run(galleryItems, null)) hashes[side].set(name, await engine.target.run(itemHash, name));
      await engine.close();
    });
  }
  for (const name of new Set([...hashes.before.keys(), ...hashes.after.keys()]))
    pictures.set(`scene ${name}`, hashes.before.get(name) !== undefined && hashes.before.get(name) === hashes.after.get(name));
}

const servers: StaticServer[] = [];
let browser: Browser | undefined;
afterAll(async () => {
  await browser?.close();
  for (const server of servers) await server.close();
});

async function serve(side: string, folder: Folder): Promise<string> {
  const server = await serveFolder(join(side, folder));
  servers.push(server);
  return server.origin;
}

// Chromium: a fresh browser context for each page, so that no storage is shared.
function chromiumSide(side: string): Side {
  return async (folder, work) => {
    browser ??= await launchChromium();
    const origin = await serve(side, folder);
    await work(async (path) => {
      const context = await browser!.newContext({ viewport: VIEWPORT });
      const page: Page = await context.newPage();
      await page.goto(origin + path);
      return {
        target: chromiumTarget(page),
        until: (condition) => page.waitForFunction(condition, undefined, { timeout: 120000 }).then(() => undefined),
        screenshot: () => page.screenshot({ animations: "disabled", caret: "hide" }),
        close: () => context.close(),
      };
    });
  };
}

// The application window may visit one more origin: each built folder of each side gets a
// window of its own, on a fresh data folder, so that both sides start from the same storage.
function windowSide(side: string): Side {
  return async (folder, work) => {
    const origin = await serve(side, folder);
    const data = freshFolder("pixels");
    const session: DrivenPage = await startSession(AUTOMATION_BINARY, {
      ...process.env,
      XDG_DATA_HOME: data,
      XDG_CACHE_HOME: join(data, ".cache"),
      QUILLARY_TEST_VISITABLE_ORIGIN: origin,
    });
    try {
      await waitFor(session, "return document.documentElement.dataset.mounted === 'true'");
      await session.resize(VIEWPORT.width, VIEWPORT.height);
      await work(async (path) => {
        await session.navigate(origin + path);
        return {
          target: webKitTarget(session),
          until: (condition) => waitFor(session, `return ${condition}`),
          // From the X server: the engine's own snapshot never answers where it paints the page
          // itself, as it does without a GPU.
          screenshot: () => windowPicture(session),
          close: async () => undefined,
        };
      });
    } finally {
      await session.close();
      // The window's helper processes may still be writing their cache as they end: a folder
      // that cannot be removed yet is named and left, and never fails the comparison.
      try {
        rmSync(data, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      } catch (error) {
        console.warn(`left ${data}: ${String(error)}`);
      }
    }
  };
}

function report(engine: string, pictures: Map<string, boolean>): number {
  const different = [...pictures].filter(([, alike]) => !alike).map(([name]) => name);
  const scenes = [...pictures.keys()].filter((name) => name.startsWith("scene ")).length;
  console.log(
    `PIXELS ${engine}: ${pictures.size - different.length} identical, ${different.length} different (${pictures.size - scenes} views, ${scenes} scenes)`,
  );
  for (const name of different) console.log(`PIXELS ${engine} differs: ${name}`);
  return different.length;
}

it("renders both builds alike in both engines", async () => {
  if (!SIDES.before || !SIDES.after)
    throw new Error("Set QUILLARY_PIXELS_BEFORE and QUILLARY_PIXELS_AFTER (scripts/compare-pixels.sh does).");
  let different = 0;
  for (const [engine, side] of [
    ["chromium", chromiumSide],
    ["webkitgtk", windowSide],
  ] as const) {
    const pictures = new Map<string, boolean>();
    for (const folder of ["dist", "dist-gallery"] as const)
      await compareFolder(folder, side(SIDES.before), side(SIDES.after), pictures, engine);
    different += report(engine, pictures);
  }
  if (different > 0) throw new Error("Some pictures differ: see build/pixels/.");
});
