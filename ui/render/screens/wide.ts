// Wide sample screens (landscape devices, laptops, monitors, browser windows): a landing page
// for the feed and grid kinds, a dashboard for every other kind.

import { positiveGreen, white, type ScreenPainter } from "./kit";
import { screenFixed as F, screenKeys as K } from "./texts";

export function drawLanding(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.accent(40, 26, 30, 30, 9);
  p.text(p.t(K.product), 80, 41, 17, 800);
  for (let i = 0; i < 4; i++) p.line(W - 420 + 78 * i, 37, 52);
  p.pill(p.t(K.startNow), W - 126, 22, 92, 36, true, 13, 700);
  p.text(p.t(K.yourProduct), 40, 132, 46, 800);
  p.text(p.t(K.madeSimple), 40, 186, 46, 800, p.a);
  p.line(40, 222, 330, p.c.line, 9);
  p.line(40, 242, 260, p.c.line, 9);
  p.pill(p.t(K.tryFree), 40, 286, 150, 44, true);
  p.pill(p.t(K.seeDemo), 204, 286, 140, 44, false);
  const bx = 0.52 * W;
  const bw = W - 40 - bx;
  const bh = Math.min(280, H - 190);
  if (bh > 0) {
    p.accent(bx, 96, bw, bh, 24);
    ctx.save();
    ctx.beginPath();
    ctx.rect(bx, 96, bw, bh);
    ctx.clip();
    p.circle(bx + bw * 0.82, 96 + bh * 0.18, bh * 0.36, white, 0.16);
    ctx.restore();
    const px = bx + 36;
    const py = 96 + bh * 0.2;
    const panelW = bw - 72;
    const panelH = bh * 0.6;
    p.round(px, py, panelW, panelH, 14, white, 0.94);
    for (let i = 0; i < 4; i++) {
      const y = py + 20 + i * Math.max(10, (panelH - 40) / 4);
      if (y + 8 > py + panelH - 12) break;
      p.line(px + 20, y, panelW * (i === 0 ? 0.5 : 0.8 - 0.12 * i), i === 0 ? p.alpha(0.7) : "#dcdde6");
    }
  }
  const q = Math.max(360, 96 + Math.max(0, bh) + 36);
  if (q < H - 80) {
    const cw = (W - 120) / 3;
    const ch = Math.min(120, H - q - 24);
    for (let i = 0; i < 3; i++) {
      const x = 40 + i * (cw + 20);
      p.card(x, q, cw, ch, 18);
      p.accent(x + 18, q + 18, 32, 32, 10);
      p.line(x + 64, q + 22, cw * 0.45, p.c.strong);
      p.line(x + 64, q + 40, cw * 0.3);
    }
  }
}

export function drawDashboard(p: ScreenPainter): void {
  const { W, H } = p;
  p.rect(0, 0, 196, H, p.c.card);
  p.rect(196, 0, 1, H, p.c.divider);
  p.accent(24, 24, 28, 28, 8);
  p.text(p.t(K.dashboard), 62, 38, 17, 800);
  for (let i = 0; i < 6; i++) {
    const y = 92 + 42 * i;
    if (y + 34 > H) break;
    const on = i === 0;
    if (on) p.round(14, y, 168, 34, 10, p.alpha(0.14));
    if (on) p.accent(26, y + 9, 16, 16, 5);
    else p.round(26, y + 9, 16, 16, 5, p.c.line);
    p.line(52, y + 13, 96 - 8 * (i % 3), on ? p.alpha(0.75) : p.c.line);
  }
  p.text(p.t(K.recap), 228, 40, 24, 800);
  p.text(p.t(K.last7), 228, 64, 13, 500, p.c.secondary);
  p.card(W - 300, 24, 200, 36, 18);
  p.line(W - 280, 38, 110);
  p.accentDot(W - 58, 42, 36);
  const left = 228;
  const area = W - left - 32;
  const cw = (area - 32) / 3;
  const kpis: ReadonlyArray<readonly [string, string, string]> = [
    [p.t(K.revenueValue), p.t(K.revenue), F.plus18],
    [p.grouped(1284), p.t(K.orders), F.plus7],
    [p.t(K.satisfactionValue), p.t(K.satisfaction), F.plus2],
  ];
  kpis.forEach(([value, label, change], i) => {
    const x = left + i * (cw + 16);
    p.card(x, 84, cw, 96, 18);
    p.text(value, x + 18, 118, 23, 800);
    p.text(label, x + 18, 148, 12, 500, p.c.secondary);
    p.text(change, x + cw - 18, 118, 12, 700, positiveGreen, "right");
  });
  const ch = H - 226;
  if (ch > 90) {
    const top = 200;
    const pw = area * 0.63;
    p.card(left, top, pw, ch, 18);
    p.text(p.t(K.performance), left + 20, top + 28, 15, 800);
    const chartTop = top + 56;
    const bottom = top + ch - 18;
    p.areaChart([0.35, 0.5, 0.42, 0.66, 0.58, 0.8, 0.7, 0.92], left + 20, left + pw - 20, chartTop, bottom - chartTop, bottom);
    const rx = left + pw + 16;
    const rw = area - pw - 16;
    p.card(rx, top, rw, ch, 18);
    p.text(p.t(K.recent), rx + 20, top + 28, 15, 800);
    for (let i = 0; i < 5; i++) {
      const y = top + 54 + 46 * i;
      if (y + 34 > top + ch) break;
      p.accentDot(rx + 36, y + 17, 30, p.up(0.1 * i), p.up(0.5));
      p.line(rx + 60, y + 8, rw * 0.5 - 10 * i, p.c.strong);
      p.line(rx + 60, y + 22, rw * 0.32);
    }
  }
}
