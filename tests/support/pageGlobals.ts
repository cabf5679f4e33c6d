import { performance as nodePerformance } from "node:perf_hooks";

// The page's tests each run in a fresh context of a long-lived worker, whose `performance` is the
// simulated page's: it keeps time but records no marks. The page marks its milestones for the
// benchmarks, so the worker's own recorder takes them.
if (typeof performance.mark !== "function") {
  performance.mark = nodePerformance.mark.bind(nodePerformance) as typeof performance.mark;
}
