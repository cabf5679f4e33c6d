import { defineConfig } from "vitest/config";

// Interface logic: pure modules under Node, no browser. The limit leaves room for a busy or
// small machine, where this layer runs beside the others.
export default defineConfig({
  test: {
    include: ["ui/**/*.test.ts", "ui/**/*.test.tsx", "scripts/**/*.test.ts"],
    environment: "node",
    testTimeout: 60000,
  },
});
