import { defineConfig } from "vitest/config";
import { workers } from "./tests/support/workers";

// The real application window (WebKitGTK), driven through WebKitWebDriver under Xvfb. Files
// run side by side, each worker on a private X display of its own (tests/window/displays.ts):
// three on eight cores, one on two, as each window keeps its web process busy.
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
