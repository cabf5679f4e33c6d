import { chromium, type Browser } from "playwright-core";
import { fileURLToPath } from "node:url";

// Debian's Chromium, headless, as the page tests, the benchmarks and the fixture scripts launch
// it. Headless Chromium is the whole browser without a screen: every new context opens a browser
// window whose address bar loads two popup pages ahead, each in a renderer process of its own.
// They cost two thirds of the processor time of opening a page and show nothing here, so they are
// turned off, as is the spare renderer kept ready beside each page: without it a page opens with
// a fifth less processor time, and no later. The launcher joins this list of features with the
// driver's own.
const LAUNCHER = fileURLToPath(new URL("./chromium-launcher", import.meta.url));

const ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,SpareRendererForSitePerProcess",
];

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: LAUNCHER, headless: true, args: ARGS });
}
