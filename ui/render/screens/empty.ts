// The placeholder of a device whose screen is empty: a dashed drop zone inviting a picture.

import type { DrawContext } from "../context";
import { roundRectPath } from "../color";
import type { RenderEnv } from "../env";
import { screenFontFamily } from "./kit";
import { screenKeys as K } from "./texts";

/** Draws the placeholder in logical units, W = 390 and H its height, in the environment's language. */
export function drawEmptyScreen(ctx: DrawContext, env: RenderEnv, W: number, H: number): void {
  const { translate } = env.translator;
  ctx.save();
  const g = ctx.createLinearGradient(0, 0, W, H);
  g.addColorStop(0, "#1c1d26");
  g.addColorStop(1, "#101117");
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, W, H);
  const h = Math.max(0, Math.min(220, H - 50));
  roundRectPath(ctx, 48, (H - h) / 2, W - 96, h, 26);
  ctx.setLineDash([10, 9]);
  ctx.lineWidth = 3;
  ctx.strokeStyle = "rgba(255,255,255,.28)";
  ctx.stroke();
  ctx.setLineDash([]);
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillStyle = "#fff";
  ctx.globalAlpha = 0.7;
  ctx.font = `700 22px ${screenFontFamily}`;
  ctx.fillText(translate(K.yourScreenshot), W / 2, H / 2 - 8);
  ctx.globalAlpha = 0.4;
  ctx.font = `500 14px ${screenFontFamily}`;
  ctx.fillText(translate(K.dropImage), W / 2, H / 2 + 22);
  ctx.restore();
}
