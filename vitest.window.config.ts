import { defineConfig } from "vitest/config";
import { workers } from "./tests/support/workers";

// The real application window (WebKitGTK), driven through WebKitWebDriver under Xvfb, each
// worker on a private X display of its own (tests/window/displays.ts). A window mostly waits (on
// its web process, its host, timers), so three run side by side from eight cores, two from six
// and one below; more starved each other's web processes until WebKit took a page for hung and
// the driver dropped its session (QUILLARY_TEST_WORKERS still overrides it).
export default defineConfig({
  test: {
    include: ["tests/window/**/*.test.ts"],
    environment: "node",
    testTimeout: 360000,
    hookTimeout: 360000,
    fileParallelism: true,
    // expect.poll gives up after 1 s by default: too soon for a busy machine.
    expect: { poll: { timeout: 30000 } },
    maxWorkers: workers(0.375, 3),
    globalSetup: ["tests/window/displays.ts"],
    setupFiles: ["tests/window/display.ts"],
  },
});
