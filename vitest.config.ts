import { defineConfig } from "vitest/config";
import { workers } from "./tests/support/workers";

// Interface logic: pure modules under Node, no browser. The limit leaves room for a busy or
// small machine, where this layer runs beside the others.
export default defineConfig({
  test: {
    include: ["ui/**/*.test.ts", "ui/**/*.test.tsx", "scripts/**/*.test.ts"],
    environment: "node",
    testTimeout: 60000,
    // Half the cores: beside the other layers, more workers only wait longer to start (a
    // worker that has not started within a minute fails its file).
    maxWorkers: workers(0.5, 8),
  },
});
