import { defineConfig } from "vitest/config";

// Benchmarks run as scripts that print their measurements; they assert nothing.
export default defineConfig({
  test: {
    include: ["bench/**/*.bench.ts"],
    environment: "node",
    testTimeout: 900000,
    hookTimeout: 120000,
    fileParallelism: false,
  },
});
