import { defineConfig } from "vitest/config";

// The pixel comparison of two builds (scripts/compare-pixels.sh): one long run that prints its figures.
export default defineConfig({
  test: {
    include: ["scripts/pixels/*.run.ts"],
    environment: "node",
    testTimeout: 3600000,
    hookTimeout: 120000,
    fileParallelism: false,
  },
});
