// Phone sample screens, second half: map, product, quiz, planner, journal, game and photo.

import { roundRectPath } from "../color";
import { clamp, white, type ScreenPainter } from "./kit";
import { agendaRows, rankingNames, screenFixed as F, screenKeys as K } from "./texts";

type Point = readonly [number, number];

export function drawMap(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.page(p.dark ? "#161a22" : "#e6ebf1");
  const blob = (cx: number, cy: number, rx: number, ry: number, turn: number, colour: string, alpha: number): void => {
    ctx.beginPath();
    ctx.ellipse(cx, cy, rx, ry, turn, 0, Math.PI * 2);
    p.fillPath(colour, alpha);
  };
  const park = p.dark ? 0.2 : 0.28;
  blob(0.8 * W, 0.3 * H, 120, 90, 0.4, "#3dbb6e", park);
  blob(0.1 * W, 0.66 * H, 110, 150, -0.3, "#3dbb6e", park);
  blob(0.2 * W, 0.17 * H, 100, 46, 0.2, "#4aa8ff", p.dark ? 0.25 : 0.34);
  const road = p.dark ? "#2a303c" : "#ffffff";
  const roads: ReadonlyArray<readonly [number, readonly Point[]]> = [
    [
      16,
      [
        [-0.05, 0.36],
        [0.45, 0.42],
        [1.05, 0.3],
      ],
    ],
    [
      16,
      [
        [0.38, -0.05],
        [0.46, 0.5],
        [0.3, 1.05],
      ],
    ],
    [
      9,
      [
        [-0.05, 0.6],
        [0.6, 0.66],
        [1.05, 0.56],
      ],
    ],
    [
      9,
      [
        [0.72, -0.05],
        [0.66, 0.5],
        [0.8, 1.05],
      ],
    ],
    [
      7,
      [
        [-0.05, 0.24],
        [1.05, 0.2],
      ],
    ],
    [
      7,
      [
        [0.12, -0.05],
        [0.18, 1.05],
      ],
    ],
  ];
  for (const [width, points] of roads) p.polyline(points, width, road);
  const route: Point[] = [
    [0.18, 0.56],
    [0.32, 0.5],
    [0.45, 0.42],
    [0.62, 0.38],
    [0.7, 0.24],
  ];
  p.polyline(route, 7, p.a);
  const [sx, sy] = [route[0]![0] * W, route[0]![1] * H];
  p.circle(sx, sy, 10, white);
  p.circle(sx, sy, 6, p.a);
  const [ex, ey] = [route[4]![0] * W, route[4]![1] * H];
  ctx.beginPath();
  ctx.moveTo(ex, ey);
  ctx.lineTo(ex - 12, ey - 24);
  ctx.lineTo(ex + 12, ey - 24);
  ctx.closePath();
  p.fillPath(p.a);
  p.circle(ex, ey - 30, 16, p.a);
  p.circle(ex, ey - 30, 6, white);
  p.statusBar();
  p.card(20, 54, W - 40, 48, 24);
  p.circle(44, 78, 6, p.c.strong);
  p.text(p.t(K.searchTrails), 60, 78, 14, 500, p.c.secondary);
  const sheet = H - 234;
  p.card(0, sheet, W, 180, 28);
  p.line(W / 2 - 20, sheet + 10, 40, p.c.divider, 5);
  p.text(p.t(K.ridgeTrail), 24, sheet + 38, 20, 800);
  p.text(p.t(K.trailFacts), 24, sheet + 64, 13, 500, p.c.secondary);
  p.pill(p.t(K.startRoute), 24, sheet + 88, W - 48, 44, true, 15, 700);
  p.tabBar(1);
}

export function drawProduct(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  const D = clamp(H - 440, 120, 380);
  p.accent(0, 0, W, 82 + D, 0, p.up(0.78), p.up(0.5));
  p.statusBar();
  for (const x of [40, W - 40]) {
    p.circle(x, 78, 18, p.c.card);
    p.circle(x, 78, 3, p.c.text);
  }
  const cx = W / 2;
  const cy = 66 + D / 2;
  ctx.beginPath();
  ctx.ellipse(cx, cy + 0.3 * D, 0.32 * D, 0.045 * D, 0, 0, Math.PI * 2);
  p.fillPath("rgba(0,0,0,.14)");
  ctx.save();
  ctx.translate(cx, cy);
  ctx.rotate(-0.22);
  const sw = 0.64 * D;
  const sh = 0.36 * D;
  p.round(-sw / 2, sh / 2 - 0.02 * D, sw, 0.09 * D, 0.045 * D, white, 0.9);
  p.accent(-sw / 2, -sh / 2, sw, sh, 0.14 * D, p.a, p.down(0.3));
  p.circle(-sw * 0.22, -sh * 0.18, 0.035 * D, white, 0.55);
  ctx.restore();
  const panel = 56 + D;
  p.round(0, panel, W, H - panel + 30, 26, p.c.page);
  p.text(p.t(K.sneakers), 24, panel + 40, 24, 800);
  p.text(p.t(K.price), W - 24, panel + 40, 20, 800, p.a, "right");
  p.text(p.t(K.ratings), 24, panel + 68, 13, 500, p.c.secondary);
  p.text(p.t(K.size), 24, panel + 104, 15, 800);
  for (let i = 0; i < 5; i++) {
    const x = 24 + 62 * i;
    const y = panel + 124;
    const on = i === 2;
    if (on) p.accent(x, y, 52, 44, 14, p.a, p.down(0.2));
    else p.card(x, y, 52, 44, 14);
    p.text(String(38 + i), x + 26, y + 22, 15, 700, on ? white : p.c.text, "center");
  }
  const lines = panel + 184;
  if (lines + 26 <= H - 104) {
    p.line(24, lines, W - 48);
    p.line(24, lines + 18, (W - 48) * 0.7);
  }
  p.button(p.t(K.addToBag), H - 92);
  p.homeIndicator();
}

export function drawQuiz(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.round(24, 66, W - 48, 10, 5, p.c.divider);
  p.round(24, 66, (W - 48) * 0.6, 10, 5, p.a);
  p.text(p.t(K.lesson), 24, 100, 13, 600, p.c.secondary);
  p.text(p.t(K.question1), 24, 146, 26, 800);
  p.text(p.t(K.question2), 24, 180, 26, 800, p.a);
  const answers = [p.t(K.canberra), F.sydney, F.melbourne, F.perth];
  answers.forEach((answer, j) => {
    const y = 222 + 76 * j;
    if (y + 62 > H - 104) return;
    if (j === 0) {
      p.round(20, y, W - 40, 62, 18, p.alpha(p.dark ? 0.26 : 0.12));
      ctx.save();
      ctx.strokeStyle = p.a;
      ctx.lineWidth = 2;
      ctx.stroke();
      ctx.restore();
    } else p.card(20, y, W - 40, 62, 18);
    p.circle(52, y + 31, 16, j === 0 ? p.a : p.c.divider);
    p.text(String.fromCharCode(65 + j), 52, y + 31, 14, 800, j === 0 ? white : p.c.text, "center");
    p.text(answer, 80, y + 31, 17, 700);
  });
  if (H > 740) {
    p.card(20, 540, W - 40, 96, 22);
    p.text(p.t(K.sevenDayStreak), 40, 568, 15, 800);
    for (let i = 0; i < 7; i++) p.circle(52 + 44 * i, 608, 12, i < 5 ? p.a : p.c.divider);
  }
  p.button(p.t(K.check), H - 92);
  p.homeIndicator();
}

export function drawPlanner(p: ScreenPainter): void {
  const { W, H } = p;
  p.text(p.t(K.november), 24, 78, 32, 800);
  p.text(p.t(K.tasksToday), 24, 108, 14, 500, p.c.secondary);
  const letters = [...p.t(K.weekLetters)];
  const dw = (W - 76) / 7;
  for (let i = 0; i < 7; i++) {
    const x = 20 + i * (dw + 6);
    const on = i === 3;
    if (on) p.accent(x, 130, dw, 70, 16, p.a, p.down(0.2));
    else p.card(x, 130, dw, 70, 16);
    p.text(letters[i] ?? "", x + dw / 2, 152, 12, 600, on ? white : p.c.secondary, "center");
    p.text(String(16 + i), x + dw / 2, 178, 17, 800, on ? white : p.c.text, "center");
  }
  agendaRows.forEach(([time, title, duration], i) => {
    const y = 226 + 86 * i;
    if (y + 74 > H - 96) return;
    p.text(time, 24, y + 24, 13, 600, p.c.secondary);
    p.card(78, y, W - 98, 74, 18);
    p.round(90, y + 14, 5, 46, 2.5, p.up(0.17 * (i % 4)));
    p.text(p.t(title), 108, y + 28, 16, 700);
    p.text(duration, 108, y + 50, 12, 500, p.c.secondary);
    p.circle(W - 46, y + 37, 10, i === 0 ? p.a : p.c.divider);
  });
  p.tabBar(1);
}

export function drawJournal(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.text(p.t(K.thursday), 24, 72, 13, 600, p.c.secondary);
  p.text(p.t(K.easyDay), 24, 106, 30, 800);
  for (let i = 0; i < 5; i++) {
    const cx = 42 + 46 * i;
    const on = i === 3;
    const feature = on ? white : p.c.secondary;
    p.circle(cx, 158, 18, on ? p.a : p.c.divider);
    p.circle(cx - 6, 154, 2.2, feature);
    p.circle(cx + 6, 154, 2.2, feature);
    ctx.save();
    ctx.beginPath();
    if (i < 2) ctx.arc(cx, 170, 7, 1.2 * Math.PI, 1.8 * Math.PI);
    else ctx.arc(cx, 159, 7, 0.2 * Math.PI, 0.8 * Math.PI);
    ctx.strokeStyle = feature;
    ctx.lineWidth = 2;
    ctx.lineCap = "round";
    ctx.stroke();
    ctx.restore();
  }
  const widths = [1, 0.94, 0.98, 0.7, 0, 0.96, 0.9, 1, 0.86, 0.55, 0, 0.92, 0.98, 0.4];
  let y = 206;
  for (const width of widths) {
    if (y > H - 270) break;
    if (width === 0) {
      y += 12;
      continue;
    }
    p.line(24, y, width * (W - 48), p.c.strong, 9);
    y += 24;
  }
  const top = Math.min(y + 14, H - 240);
  p.accent(20, top, W - 40, 132, 24);
  p.text(p.t(K.weeklyRecap), 40, top + 30, 17, 800, white);
  p.line(40, top + 48, 170, white, 8, 0.7);
  p.line(40, top + 64, 120, white, 8, 0.5);
  [0.4, 0.7, 0.5, 0.9, 0.6, 0.8, 0.45].forEach((v, i) => {
    const h = 34 * v;
    p.round(40 + 22 * i, top + 116 - h, 12, h, 4, white, 0.85);
  });
  p.tabBar(0);
}

export function drawGame(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  p.accent(20, 56, W - 40, 150, 26, p.a, p.down(0.35));
  p.text(p.t(K.level), 44, 96, 26, 800, white);
  p.text(p.t(K.xp), 44, 126, 13, 600, white, "left", 0.8);
  p.round(40, 160, W - 80, 12, 6, white, 0.25);
  p.round(40, 160, (W - 80) * 0.78, 12, 6, white);
  p.circle(W - 76, 100, 30, white, 0.2);
  ctx.beginPath();
  for (let i = 0; i < 10; i++) {
    const r = i % 2 === 0 ? 16 : 7;
    const angle = -Math.PI / 2 + (i * Math.PI) / 5;
    const x = W - 76 + r * Math.cos(angle);
    const y = 100 + r * Math.sin(angle);
    if (i === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
  ctx.closePath();
  p.fillPath(white);
  p.text(p.t(K.weeklyRanking), 24, 240, 18, 800);
  rankingNames.forEach((name, i) => {
    const y = 264 + 70 * i;
    if (y + 62 > H - 92) return;
    const you = name === "You";
    if (you) p.round(20, y, W - 40, 62, 18, p.alpha(p.dark ? 0.28 : 0.14));
    else p.card(20, y, W - 40, 62, 18);
    p.text(String(i + 1), 42, y + 31, 16, 800, i < 3 ? p.a : p.c.text, "center");
    p.accentDot(84, y + 31, 36, p.up(0.1 * i), p.up(0.45 + 0.05 * i));
    p.text(you ? p.t(K.you) : name, 112, y + 31, 15, 700);
    p.text(p.grouped(3120 - 320 * i), W - 40, y + 31, 15, 800, p.c.text, "right");
  });
  p.tabBar(2);
}

export function drawPhoto(p: ScreenPainter): void {
  const { W, H, ctx } = p;
  const D = clamp(H - 380, 140, 440);
  const [x0, y0, pw] = [16, 56, W - 32];
  ctx.save();
  roundClip(p, x0, y0, pw, D, 26);
  const sky = ctx.createLinearGradient(0, y0, 0, y0 + D);
  sky.addColorStop(0, p.up(0.1));
  sky.addColorStop(0.65, p.up(0.65));
  sky.addColorStop(1, "#ffe2b8");
  p.rect(x0, y0, pw, D, sky);
  p.circle(0.68 * W, y0 + 0.45 * D, 0.11 * D, white, 0.9);
  const hill = (start: number, control: number, end: number, colour: string): void => {
    ctx.beginPath();
    ctx.moveTo(x0, y0 + start * D);
    ctx.quadraticCurveTo(x0 + pw * 0.45, y0 + control * D, x0 + pw, y0 + end * D);
    ctx.lineTo(x0 + pw, y0 + D);
    ctx.lineTo(x0, y0 + D);
    ctx.closePath();
    p.fillPath(colour);
  };
  hill(0.7, 0.48, 0.76, p.down(0.3));
  hill(0.86, 0.72, 0.82, p.down(0.58));
  p.rect(x0, y0, W / 2 - x0, D, "rgba(20,20,30,.28)");
  p.rect(W / 2 - 1.5, y0, 3, D, white);
  ctx.restore();
  p.circle(W / 2, y0 + D / 2, 16, white);
  p.circle(W / 2, y0 + D / 2, 5, p.a);
  const row = y0 + D + 30;
  p.text(p.t(K.exposure), 24, row, 14, 700);
  p.text(F.plus24, W - 24, row, 14, 700, p.a, "right");
  p.round(24, row + 22, W - 48, 6, 3, p.c.divider);
  p.round(24, row + 22, (W - 48) * 0.62, 6, 3, p.a);
  p.circle(24 + (W - 48) * 0.62, row + 25, 10, white);
  p.circle(24 + (W - 48) * 0.62, row + 25, 5, p.a);
  const size = (W - 40) / 5 - 8;
  const top = row + 48;
  if (top + size + 22 <= H - 96) {
    const labels = [K.glow, K.color, K.sky, K.portraits, K.erase];
    labels.forEach((label, i) => {
      const x = 20 + i * (size + 10);
      const on = i === 2;
      p.card(x, top, size, size, 14);
      p.circle(x + size / 2, top + size / 2, size * 0.18, on ? p.a : p.c.strong);
      p.text(p.t(label), x + size / 2, top + size + 14, 11, 600, on ? p.a : p.c.secondary, "center");
    });
  }
  p.card(16, H - 84, W - 32, 52, 26);
  p.text(p.t(K.makeSkyGolden), 36, H - 58, 14, 500, p.c.secondary);
  p.accentDot(W - 42, H - 58, 40);
  p.homeIndicator();
}

function roundClip(p: ScreenPainter, x: number, y: number, w: number, h: number, r: number): void {
  roundRectPath(p.ctx, x, y, w, h, r);
  p.ctx.clip();
}
