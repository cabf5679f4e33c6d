import { defineConfig } from "vitest/config";

// Interface logic: pure modules under Node, no browser.
export default defineConfig({
  test: {
    include: ["ui/**/*.test.ts", "ui/**/*.test.tsx", "scripts/**/*.test.ts"],
    environment: "node",
    testTimeout: 20000,
  },
});
