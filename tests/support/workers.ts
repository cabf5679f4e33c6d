import { availableParallelism } from "node:os";

// How many test files of a layer run side by side: one per core this process may use (fewer
// under taskset), within [1, most]; QUILLARY_TEST_WORKERS overrides it.
export function workers(perCore: number, most: number): number {
  const given = Number(process.env.QUILLARY_TEST_WORKERS);
  if (given > 0) return given;
  return Math.max(1, Math.min(most, Math.floor(availableParallelism() * perCore)));
}
