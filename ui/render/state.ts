// The renderer's process-wide state in one reset: the canvas factory, the engine's probed
// capabilities, the picture registry and cache, the sample screens, the painted backgrounds and
// the kept pictures of tilted devices. Tests start from a fresh process this way; benchmarks
// measure the full cost of a first draw.

import { clearBackgroundCaches } from "./background";
import { setCanvasFactory } from "./context";
import { clearWarpCache } from "./deviceCanvases";
import { setEngineCapabilities } from "./engine";
import { resetImageState } from "./images";
import { resetScreenCache } from "./screens/cache";

/** Returns every cache, probe and replaceable service of the renderer to its state at start. */
export function resetRenderState(): void {
  setCanvasFactory(null);
  setEngineCapabilities(null);
  resetImageState();
  resetScreenCache();
  clearBackgroundCaches();
  clearWarpCache();
}
