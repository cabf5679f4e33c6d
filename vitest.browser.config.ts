import { defineConfig } from "vitest/config";
import { LongFirst } from "./tests/support/longFirst";
import { workers } from "./tests/support/workers";

// The built page in Debian's Chromium, driven by playwright-core. Files run side by side, each
// worker with its own browser: five workers per eight cores, at least two and at most five. Most
// of a worker's time is spent waiting on its browser, so fewer left cores idle; on a loaded
// machine eight took longer than six and more processor time. Five end as soon as six, and leave
// a larger share to the real window's listing beside them, which then slows the window's layer
// that follows for less time. The limits leave room for a busy or small machine. The files share
// their workers' loaded modules (loading the driver and the page's modules again for every file
// cost minutes); what they share is closed after each test and each file by setup.ts.
export default defineConfig({
  test: {
    include: ["tests/browser/**/*.test.ts"],
    environment: "node",
    testTimeout: 240000,
    hookTimeout: 240000,
    fileParallelism: true,
    sequence: { sequencer: LongFirst },
    // expect.poll gives up after 1 s by default: too soon for a busy machine.
    expect: { poll: { timeout: 30000 } },
    maxWorkers: Math.max(2, workers(0.625, 5)),
    isolate: false,
    setupFiles: ["tests/browser/setup.ts"],
  },
});
