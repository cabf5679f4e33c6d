import type { TestProject } from "vitest/node";
import { startDisplay, type XDisplay } from "../support/xDisplay";

declare module "vitest" {
  export interface ProvidedContext {
    displays: string[];
  }
}

// One private X display per worker, so that the windows of tests running side by side never
// meet (the tests count and close windows by title on their display).
export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const workers = Math.max(1, Number(project.config.maxWorkers) || 1);
  const displays: XDisplay[] = await Promise.all(Array.from({ length: workers }, () => startDisplay()));
  project.provide(
    "displays",
    displays.map((display) => display.name),
  );
  return async () => {
    await Promise.all(displays.map((display) => display.close()));
  };
}
