// Generated sample screens: a believable app screen in the design's accent colour, light or
// dark, for every device that has no uploaded screenshot yet, and a placeholder for empty
// screens. Each (reference, aspect) pair is drawn once and then served from a cache.

import type { DrawContext, ScratchCanvas } from "../context";
import type { RenderEnv } from "../env";
import { ScreenPainter, parseScreenRef } from "./kit";
import { drawChat, drawFeed, drawGrid, drawPlayer, drawProfile, drawProgress, drawStats } from "./phoneA";
import { drawGame, drawJournal, drawMap, drawPhoto, drawPlanner, drawProduct, drawQuiz } from "./phoneB";
import { drawDashboard, drawLanding } from "./wide";
import { drawEmptyScreen } from "./empty";
import { cachedScreen } from "./cache";

export { parseScreenRef } from "./kit";
export { clearScreenCache, screenCacheBytes, screenCacheEntries, screenCacheKey, screenCacheLimit, setScreenCacheLimit } from "./cache";

/** The sample screen kinds in picker order. */
export const sampleScreenKinds = [
  "feed",
  "chat",
  "stats",
  "progress",
  "grid",
  "player",
  "profile",
  "map",
  "product",
  "quiz",
  "planner",
  "journal",
  "game",
  "photo",
] as const;

export type SampleScreenKind = (typeof sampleScreenKinds)[number];

const phoneScreens: Record<SampleScreenKind, (p: ScreenPainter) => void> = {
  feed: drawFeed,
  chat: drawChat,
  stats: drawStats,
  progress: drawProgress,
  grid: drawGrid,
  player: drawPlayer,
  profile: drawProfile,
  map: drawMap,
  product: drawProduct,
  quiz: drawQuiz,
  planner: drawPlanner,
  journal: drawJournal,
  game: drawGame,
  photo: drawPhoto,
};

/** Logical size and pixel scale of a screen of the given aspect (width / height). */
export function screenLayout(aspect: number): { W: number; H: number; scale: number; wide: boolean } {
  const wide = aspect > 1.05;
  const W = wide ? 960 : 390;
  return { W, H: Math.round(W / aspect), scale: wide ? 1.5 : 2, wide };
}

/** Draws the sample screen of `ref` in logical units on a W × H page, in the environment's language. */
export function drawSampleScreen(ctx: DrawContext, env: RenderEnv, ref: string, W: number, H: number): void {
  const parsed = parseScreenRef(ref);
  const p = new ScreenPainter(ctx, env, W, H, parsed);
  ctx.save();
  if (W > 390) {
    p.page();
    if (parsed.kind === "feed" || parsed.kind === "grid") drawLanding(p);
    else drawDashboard(p);
  } else {
    const kind = (sampleScreenKinds as readonly string[]).includes(parsed.kind) ? (parsed.kind as SampleScreenKind) : "player";
    if (kind !== "map") {
      p.page();
      if (kind !== "product") p.statusBar();
    }
    phoneScreens[kind](p);
  }
  ctx.restore();
}

function drawScaled(scale: number, paint: (ctx: DrawContext) => void) {
  return (canvas: ScratchCanvas): void => {
    const ctx = canvas.getContext("2d");
    if (!ctx) return;
    ctx.save();
    ctx.scale(scale, scale);
    paint(ctx);
    ctx.restore();
  };
}

/** The cached canvas of a sample screen reference at the screen's aspect; null without canvases. */
export function sampleScreen(env: RenderEnv, ref: string, aspect: number): ScratchCanvas | null {
  const { W, H, scale } = screenLayout(aspect);
  return cachedScreen(
    env,
    ref,
    aspect,
    W * scale,
    H * scale,
    drawScaled(scale, (ctx) => drawSampleScreen(ctx, env, ref, W, H)),
  );
}

/** The cached placeholder of an empty screen at the screen's aspect. */
export function emptyScreen(env: RenderEnv, aspect: number): ScratchCanvas | null {
  const W = 390;
  const H = Math.round(W / aspect);
  return cachedScreen(
    env,
    null,
    aspect,
    W * 2,
    H * 2,
    drawScaled(2, (ctx) => drawEmptyScreen(ctx, env, W, H)),
  );
}
