import { chromium, type Browser, type Page } from "playwright-core";
import { createHash } from "node:crypto";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { chromiumTarget, webKitTarget, type InPage, type ProbeTarget } from "../../tests/support/inPage";
import { serveFolder, type StaticServer } from "../../tests/support/staticServer";
import { startSession, type DrivenPage } from "../../tests/support/webdriver";
import { AUTOMATION_BINARY, freshFolder, waitFor } from "../../tests/window/harness";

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

type Pictures = Map<string, string>;

const digest = (bytes: Buffer) => createHash("sha256").update(bytes).digest("hex");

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

// A view is settled once two screenshots in a row agree (fonts, pictures and canvases drawn).
async function settledShot(engine: Engine): Promise<Buffer> {
  await engine.until("document.fonts.status === 'loaded'");
  let last = await engine.screenshot();
  for (let attempt = 0; attempt < 40; attempt++) {
    await engine.target.run(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50))), null);
    const next = await engine.screenshot();
    if (next.equals(last)) return next;
    last = next;
  }
  return last;
}

async function views(
  open: (folder: "dist" | "dist-gallery", path: string) => Promise<Engine>,
  folder: "dist" | "dist-gallery",
): Promise<Pictures> {
  const pictures: Pictures = new Map();
  for (const view of VIEWS.filter((entry) => entry.folder === folder)) {
    const engine = await open(folder, view.path);
    await engine.until(view.ready);
    pictures.set(`view ${view.name}`, digest(await settledShot(engine)));
    await engine.close();
  }
  if (folder === "dist-gallery") {
    const engine = await open(folder, "/?bare");
    await engine.until("document.documentElement.dataset.galleryReady === 'true'");
    for (const name of await engine.target.run(galleryItems, null)) pictures.set(`scene ${name}`, await engine.target.run(itemHash, name));
    await engine.close();
  }
  return pictures;
}

const servers: StaticServer[] = [];
const sessions: DrivenPage[] = [];
let browser: Browser | undefined;
afterAll(async () => {
  await browser?.close();
  for (const session of sessions) await session.close();
  for (const server of servers) await server.close();
});

async function serve(side: string, folder: string): Promise<string> {
  const server = await serveFolder(join(side, folder));
  servers.push(server);
  return server.origin;
}

async function inChromium(side: string): Promise<Pictures> {
  browser ??= await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox", "--disable-gpu"] });
  const pictures: Pictures = new Map();
  for (const folder of ["dist", "dist-gallery"] as const) {
    const origin = await serve(side, folder);
    const open = async (_: string, path: string): Promise<Engine> => {
      const context = await browser!.newContext({ viewport: VIEWPORT });
      const page: Page = await context.newPage();
      await page.goto(origin + path);
      return {
        target: chromiumTarget(page),
        until: (condition) => page.waitForFunction(condition, undefined, { timeout: 120000 }).then(() => undefined),
        screenshot: () => page.screenshot({ animations: "disabled", caret: "hide" }),
        close: () => context.close(),
      };
    };
    for (const [name, hash] of await views(open, folder)) pictures.set(name, hash);
  }
  return pictures;
}

// The application window may visit one more origin: each built folder of each side gets a
// window of its own, on a fresh data folder, so that both sides start from the same storage.
async function inWindow(side: string): Promise<Pictures> {
  const pictures: Pictures = new Map();
  for (const folder of ["dist", "dist-gallery"] as const) {
    const origin = await serve(side, folder);
    const data = freshFolder("pixels");
    const session = await startSession(AUTOMATION_BINARY, {
      ...process.env,
      XDG_DATA_HOME: data,
      XDG_CACHE_HOME: join(data, ".cache"),
      QUILLARY_TEST_VISITABLE_ORIGIN: origin,
    });
    sessions.push(session);
    await waitFor(session, "return document.documentElement.dataset.mounted === 'true'");
    await session.resize(VIEWPORT.width, VIEWPORT.height);
    const open = async (_: string, path: string): Promise<Engine> => {
      await session.navigate(origin + path);
      return {
        target: webKitTarget(session),
        until: (condition) => waitFor(session, `return ${condition}`),
        screenshot: () => session.screenshot(),
        close: async () => undefined,
      };
    };
    for (const [name, hash] of await views(open, folder)) pictures.set(name, hash);
  }
  return pictures;
}

function report(engine: string, before: Pictures, after: Pictures): string[] {
  const names = [...new Set([...before.keys(), ...after.keys()])];
  const different = names.filter((name) => before.get(name) !== after.get(name));
  const scenes = names.filter((name) => name.startsWith("scene ")).length;
  console.log(
    `PIXELS ${engine}: ${names.length - different.length} identical, ${different.length} different (${names.length - scenes} views, ${scenes} scenes)`,
  );
  for (const name of different) console.log(`PIXELS ${engine} differs: ${name}`);
  return different;
}

it("renders both builds alike in both engines", async () => {
  if (!SIDES.before || !SIDES.after)
    throw new Error("Set QUILLARY_PIXELS_BEFORE and QUILLARY_PIXELS_AFTER (scripts/compare-pixels.sh does).");
  const chromiumDiffs = report("chromium", await inChromium(SIDES.before), await inChromium(SIDES.after));
  const windowDiffs = report("webkitgtk", await inWindow(SIDES.before), await inWindow(SIDES.after));
  if (chromiumDiffs.length + windowDiffs.length > 0) throw new Error("Some pictures differ.");
});
