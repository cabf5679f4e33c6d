import { afterAll, expect, it } from "vitest";
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startSession } from "../support/webdriver";

const folder = mkdtempSync(join(tmpdir(), "quillary-driver-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

// A browser that cannot open its display never connects to the driver: the start must give up
// at once, saying why, instead of waiting out the client's five-minute limit.
it("gives up on a browser that cannot open its display, saying why", async () => {
  const browser = join(folder, "browser");
  writeFileSync(browser, '#!/bin/sh\necho "cannot open display: :4242" >&2\nexit 1\n');
  chmodSync(browser, 0o755);
  const began = Date.now();
  await expect(startSession(browser, { ...process.env })).rejects.toThrow(/cannot open display: :4242/);
  expect(Date.now() - began).toBeLessThan(120000);
});
