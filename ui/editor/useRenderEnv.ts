// The page's render environment, given to every view that draws slides. The app's root makes it
// once and provides it; a view outside a provider has nothing to draw with and says so.

import { createContext, useContext } from "react";
import type { RenderEnv } from "../render/env";

export const RenderEnvContext = createContext<RenderEnv | null>(null);

export function useRenderEnv(): RenderEnv {
  const env = useContext(RenderEnvContext);
  if (!env) throw new Error("A view that draws slides is shown outside a render environment.");
  return env;
}
