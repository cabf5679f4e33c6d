import type { Browser, Page } from "playwright-core";
import { launchChromium } from "../support/chromium";
import { serveFolder, type StaticServer } from "../support/staticServer";

const ACTION_TIMEOUT_MS = 120000;

let browser: Promise<Browser> | undefined;
const servers = new Map<string, Promise<StaticServer>>();

// One browser per worker, for all the files it runs (a launch costs about three seconds of
// processor time); every page has a context of its own. A browser that went away is launched
// afresh for the next page; Playwright ends the browser when the worker's process ends.
function ensureBrowser(): Promise<Browser> {
  if (!browser) {
    const launching = launchChromium();
    const forget = () => {
      if (browser === launching) browser = undefined;
    };
    browser = launching;
    launching.then((launched) => launched.on("disconnected", forget), forget);
  }
  return browser;
}

function ensureServer(root: string): Promise<StaticServer> {
  let server = servers.get(root);
  if (!server) {
    server = serveFolder(root);
    servers.set(root, server);
  }
  return server;
}

export interface OpenedPage {
  page: Page;
  origin: string;
  close(): Promise<void>;
}

export interface PageSetup {
  /** Prepares the page before it loads, e.g. with `page.addInitScript`. */
  beforeLoad?: (page: Page) => Promise<unknown>;
  viewport?: { width: number; height: number };
}

// Opens a page of a built folder ("dist" or "dist-gallery") in Debian's Chromium, each in a
// fresh browser context so that storage never leaks between tests.
export async function openPage(root: "dist" | "dist-gallery", path: string, setup: PageSetup = {}): Promise<OpenedPage> {
  const [instance, server] = await Promise.all([ensureBrowser(), ensureServer(root)]);
  const context = await instance.newContext({ acceptDownloads: true, viewport: setup.viewport ?? { width: 1400, height: 900 } });
  // Playwright's 30 s for an action or a wait is too tight for a busy machine running the
  // test files side by side; the test's own limit still bounds the whole.
  context.setDefaultTimeout(ACTION_TIMEOUT_MS);
  const page = await context.newPage();
  await setup.beforeLoad?.(page);
  await page.goto(server.origin + path);
  return { page, origin: server.origin, close: () => context.close() };
}

// Installs the page's clock at 0 and pauses it at 1 s, before the page loads: timers run only
// when the test advances the clock. The page that loads next replays both steps, so it starts
// at exactly 1 s however long they took; on a busy machine more than a second may pass between
// them, and then the blank page open meanwhile refuses to go back in time, which is harmless.
export async function pauseClockAtOneSecond(page: Page): Promise<void> {
  await page.clock.install({ time: 0 });
  try {
    await page.clock.pauseAt(1000);
  } catch (error) {
    if (!String(error).includes("Cannot fast-forward to the past")) throw error;
  }
}
