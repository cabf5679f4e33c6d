import { defineConfig } from "vitest/config";
import { workers } from "./tests/support/workers";

// The built page in Debian's Chromium, driven by playwright-core. Files run side by side,
// each worker with its own browser; most of a test's time is spent waiting on the page, so
// a worker per core pays even beside the other layers. The limits leave room for a busy or
// small machine.
export default defineConfig({
  test: {
    include: ["tests/browser/**/*.test.ts"],
    environment: "node",
    testTimeout: 180000,
    hookTimeout: 180000,
    fileParallelism: true,
    maxWorkers: workers(1, 8),
  },
});
