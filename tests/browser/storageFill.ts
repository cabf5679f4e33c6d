import type { Page } from "playwright-core";

// Fills the rest of the origin's storage with filler keys, to within `slack` characters. Each
// piece that fits goes under a key of its own, so a later piece never writes the earlier ones
// again: one pass writes the storage's size once, not once per halving.
export function fillStorage(page: Page, slack: number): Promise<void> {
  return page.evaluate((slack) => {
    let pieces = 0;
    for (let size = 1 << 23; size >= slack; size >>= 1) {
      try {
        localStorage.setItem(`filler${pieces}`, "x".repeat(size));
        pieces += 1;
      } catch {
        // Too large: try half as much beside what fitted.
      }
    }
  }, slack);
}

/** Removes what `fillStorage` wrote. */
export function emptyStorage(page: Page): Promise<void> {
  return page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (/^filler\d+$/.test(key)) localStorage.removeItem(key);
  });
}
