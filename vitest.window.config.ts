import { defineConfig } from "vitest/config";

// The real application window (WebKitGTK), driven through WebKitWebDriver under Xvfb.
export default defineConfig({
  test: {
    include: ["tests/window/**/*.test.ts"],
    environment: "node",
    testTimeout: 120000,
    hookTimeout: 120000,
    fileParallelism: false,
  },
});
