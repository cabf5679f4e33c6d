// Phone sample screens, first half: feed, chat, stats, progress, grid, profile and the player
// (which also stands in for any kind outside the list).

import { clamp, positiveGreen, white, type ScreenPainter } from "./kit";
import { screenFixed as F, screenKeys as K } from "./texts";

function heading(p: ScreenPainter, title: string, sub?: string): void {
  p.text(p.t(title), 24, 78, 32, 800);
  if (sub !== undefined) p.text(p.t(sub), 24, 108, 14, 500, p.c.secondary);
}

/** The number of "Recent" rows that fit above the tab bar, never fewer than two nor more than five. */
export function feedRowCount(H: number): number {
  return clamp(Math.floor((H - 84 - 366 - 26) / 74), 2, 5);
}

export function drawFeed(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  heading(p, K.today, K.thursday);
  p.accent(20, 130, W - 40, 210, 24);
  ctx.save();
  ctx.beginPath();
  ctx.rect(20, 130, W - 40, 210);
  ctx.clip();
  p.circle(W - 70, 250, 70, white, 0.18);
  ctx.restore();
  p.text(p.t(K.todaysPlan), 42, 168, 20, 800, white);
  p.line(42, 192, 150, white, 8, 0.7);
  p.line(42, 210, 110, white, 8, 0.45);
  p.round(42, 270, 104, 38, 19, white, 0.95);
  p.text(p.t(K.continue), 42 + 52, 289, 14, 700, p.a, "center");
  p.text(p.t(K.recent), 24, 366, 18, 800);
  const rows = feedRowCount(H);
  for (let i = 0; i < rows; i++) {
    const y = 390 + 74 * i;
    p.card(20, y, W - 40, 62, 18);
    p.accent(31, y + 11, 40, 40, 12, p.up(0.12 * i), p.up(0.5 + 0.08 * i));
    p.line(84, y + 19, 130 - 10 * i, p.c.strong);
    p.line(84, y + 35, 90 + 8 * i);
    p.text(`${12 + 7 * i}%`, W - 40, y + 31, 15, 800, p.a, "right");
  }
  p.tabBar(0);
}

const bubbles: ReadonlyArray<readonly [number, number, boolean, readonly number[]]> = [
  [220, 52, false, [160]],
  [250, 70, true, [200, 120]],
  [290, 104, false, [240, 220, 140]],
  [200, 52, true, [140]],
  [300, 104, false, [250, 230, 100]],
  [230, 52, true, [170]],
];

export function drawChat(p: ScreenPainter): void {
  const { W, H } = p;
  p.rect(0, 44, W, 62, p.c.card);
  p.rect(0, 106, W, 1, p.c.divider);
  p.accentDot(41, 75, 42);
  p.text(p.t(K.assistant), 76, 68, 17, 800);
  p.text(p.t(K.onlineNow), 76, 89, 12, 500, p.c.secondary);
  let y = 130;
  for (const [bw, bh, mine, lines] of bubbles) {
    if (y + bh > H - 120) break;
    const x = mine ? W - 20 - bw : 20;
    if (mine) p.accent(x, y, bw, bh, 20, p.a, p.down(0.25));
    else p.card(x, y, bw, bh, 20);
    lines.forEach((length, j) => {
      const top = y + 18 + 17 * j;
      if (mine) p.line(x + 18, top, length, white, 8, 0.8);
      else p.line(x + 18, top, length);
    });
    y += bh + 14;
  }
  p.card(16, H - 76, W - 32, 52, 26);
  p.line(36, H - 54, 150);
  p.accentDot(W - 46, H - 50, 40);
  p.homeIndicator();
}

export function drawStats(p: ScreenPainter): void {
  const { W, H } = p;
  heading(p, K.recap, K.last7);
  p.card(20, 130, W - 40, 250, 26);
  p.text(p.t(K.revenueValue), 40, 170, 30, 800);
  p.text(p.t(K.change184), 40, 202, 14, 700, positiveGreen);
  p.areaChart([0.55, 0.4, 0.62, 0.48, 0.74, 0.6, 0.9], 40, W - 40, 230, 120, 350);
  const tw = (W - 60) / 2;
  const tiles: ReadonlyArray<readonly [string, string]> = [
    [p.t(K.visitsValue), p.t(K.visits)],
    [F.posts248, p.t(K.orders)],
  ];
  tiles.forEach(([value, label], i) => {
    const x = 20 + i * (tw + 20);
    p.card(x, 400, tw, 110, 22);
    p.accent(x + 16, 416, 30, 30, 10);
    p.text(value, x + 16, 470, 24, 800);
    p.text(label, x + 16, 494, 12, 500, p.c.secondary);
  });
  const room = Math.min(180, H - 634);
  const cardHeight = Math.min(H - 110, 640) - 460 > 120 ? room : 120;
  p.card(20, 530, W - 40, cardHeight, 22);
  const m = room - 50;
  p.bars(40, 558 + m, m);
  p.tabBar(1);
}

export function drawProgress(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  heading(p, K.progress, K.thisWeek);
  p.card(20, 130, W - 40, 190, 26);
  ctx.save();
  ctx.lineWidth = 14;
  ctx.lineCap = "round";
  ctx.beginPath();
  ctx.arc(110, 225, 62, 0, Math.PI * 2);
  ctx.strokeStyle = p.c.divider;
  ctx.stroke();
  ctx.beginPath();
  ctx.arc(110, 225, 62, -Math.PI / 2, 0.94 * Math.PI);
  ctx.strokeStyle = p.a;
  ctx.stroke();
  ctx.restore();
  p.text(F.percent72, 110, 225, 26, 800, p.c.text, "center");
  p.text(p.t(K.weeklyGoal), 200, 192, 16, 800);
  p.text(p.t(K.fiveOfSeven), 200, 216, 13, 500, p.c.secondary);
  p.line(200, 240, 130, p.c.divider);
  p.line(200, 258, 96, p.c.divider);
  const letters = [...p.t(K.weekLetters)];
  const column = (W - 40) / 7;
  for (let i = 0; i < 7; i++) {
    const x = 20 + column * (i + 0.5);
    p.circle(x, 362, 15, i < 5 ? p.a : p.c.divider);
    p.text(letters[i] ?? "", x, 362, 12, 700, i < 5 ? white : p.c.secondary, "center");
  }
  if (H > 620) {
    const tw = (W - 60) / 2;
    const tiles: ReadonlyArray<readonly [string, string, string]> = [
      [p.t(K.sevenDays), p.t(K.streak), p.a],
      [F.twelve, p.t(K.achievements), p.up(0.3)],
    ];
    tiles.forEach(([value, label, dot], i) => {
      const x = 20 + i * (tw + 20);
      p.card(x, 400, tw, 100, 22);
      p.circle(x + 30, 430, 14, dot);
      p.text(value, x + 18, 464, 20, 800);
      p.text(label, x + 18, 486, 12, 500, p.c.secondary);
    });
  }
  const room = Math.min(170, H - 84 - 540);
  if (room > 70) {
    p.card(20, 520, W - 40, room, 22);
    const m = room - 50;
    p.bars(40, 548 + m, m);
  }
  p.tabBar(1);
}

export function drawGrid(p: ScreenPainter): void {
  const { W, H } = p;
  p.text(p.t(K.explore), 24, 78, 32, 800);
  p.card(20, 108, W - 40, 46, 23);
  p.circle(44, 131, 7, p.c.strong);
  p.line(60, 127, 120);
  const tw = (W - 60) / 2;
  const rows = Math.max(1, Math.floor((H - 84 - 176) / 232));
  for (let r = 0; r < rows; r++) {
    for (let i = 0; i < 2; i++) {
      const x = 20 + i * (tw + 20);
      const y = 176 + 232 * r;
      p.card(x, y, tw, 212, 22);
      p.accent(x + 10, y + 10, tw - 20, 130, 16, p.down(0.12 * (i + r)), p.up(0.3 + ((i + r) % 3) * 0.2));
      p.line(x + 14, y + 158, tw * 0.7, p.c.strong);
      p.line(x + 14, y + 178, tw * 0.45);
    }
  }
  p.tabBar(2);
}

export function drawProfile(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.accentDot(W / 2, 108, 92);
  ctx.save();
  ctx.beginPath();
  ctx.arc(W / 2, 108, 46, 0, Math.PI * 2);
  ctx.clip();
  p.circle(W / 2, 98, 16, white, 0.92);
  p.circle(W / 2, 156, 34, white, 0.92);
  ctx.restore();
  p.text(F.marina, W / 2, 178, 20, 800, p.c.text, "center");
  p.text(p.t(K.bio), W / 2, 202, 13, 500, p.c.secondary, "center");
  const counters: ReadonlyArray<readonly [string, string]> = [
    [F.posts248, F.posts],
    [p.t(K.followersValue), p.t(K.followers)],
    [F.following312, p.t(K.following)],
  ];
  counters.forEach(([value, label], i) => {
    const x = W / 2 + (i - 1) * 118;
    p.text(value, x, 236, 18, 800, p.c.text, "center");
    p.text(label, x, 258, 12, 500, p.c.secondary, "center");
  });
  const bw = (W - 52) / 2;
  p.pill(p.t(K.follow), 20, 286, bw, 42, true);
  p.pill(p.t(K.message), 32 + bw, 286, bw, 42, false);
  const cell = (W - 4) / 3;
  for (let row = 0; 348 + row * (cell + 2) < H - 84; row++) {
    for (let col = 0; col < 3; col++) {
      const q = row * 3 + col;
      const x = col * (cell + 2);
      const y = 348 + row * (cell + 2);
      const from = q % 2 === 1 ? p.up((q % 4) * 0.16) : p.down((q % 4) * 0.16);
      p.accent(x, y, cell, cell, 0, from, p.up(0.25 + (q % 3) * 0.22));
      p.circle(x + cell / 2, y + cell / 2, cell * 0.2, white, 0.22);
    }
  }
  p.tabBar(3);
}

export function drawPlayer(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.text(p.t(K.nowPlaying), W / 2, 74, 16, 700, p.c.secondary, "center");
  // A screen shorter than the cover's margins has no room for the cover at all.
  const D = Math.max(0, Math.min(W - 70, H - 460));
  const x = (W - D) / 2;
  if (D > 0) {
    ctx.save();
    ctx.shadowColor = p.alpha(0.45);
    ctx.shadowBlur = 40;
    ctx.shadowOffsetY = 20;
    p.accent(x, 108, D, D, 28);
    ctx.restore();
    p.circle(W / 2, 108 + D / 2, 0.22 * D, white, 0.2);
    p.circle(W / 2, 108 + D / 2, 0.05 * D, white, 0.9);
  }
  const titleY = 108 + D + 44;
  p.text(p.t(K.summerNight), 32, titleY, 24, 800);
  p.text(p.t(K.sampleBand), 32, titleY + 28, 15, 500, p.c.secondary);
  const trackY = titleY + 60;
  p.round(32, trackY, W - 64, 6, 3, p.c.divider);
  p.round(32, trackY, (W - 64) * 0.42, 6, 3, p.a);
  p.circle(32 + (W - 64) * 0.42, trackY + 3, 8, p.a);
  const cy = titleY + 120;
  const triangle = (cx: number, dir: number): void => {
    ctx.beginPath();
    ctx.moveTo(cx - 10 * dir, cy);
    ctx.lineTo(cx + 8 * dir, cy - 12);
    ctx.lineTo(cx + 8 * dir, cy + 12);
    ctx.closePath();
    p.fillPath(p.c.text);
  };
  triangle(W / 2 - 90, 1);
  triangle(W / 2 + 90, -1);
  p.accentDot(W / 2, cy, 64);
  p.round(W / 2 - 10, cy - 12, 6, 24, 2, white);
  p.round(W / 2 + 4, cy - 12, 6, 24, 2, white);
  p.homeIndicator();
}
