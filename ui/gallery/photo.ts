// A made-up photograph for image backgrounds: sky, sun, hills and a row of sharp-edged houses
// with speckle, drawn the same way every time, so that blur and cover cropping have edges and
// detail to show. It is drawn in the page and handed out as a PNG data URL.

const photos = new Map<string, string>();

function lcg(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

/** A PNG data URL of the sample photograph at the given size (1200 × 900 by default). */
export function samplePhoto(width = 1200, height = 900): string {
  const key = `${width}x${height}`;
  const known = photos.get(key);
  if (known) return known;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext("2d")!;
  const sky = ctx.createLinearGradient(0, 0, 0, height);
  sky.addColorStop(0, "#1d4e89");
  sky.addColorStop(0.6, "#f7a072");
  sky.addColorStop(1, "#2b2d42");
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, width, height);
  ctx.fillStyle = "#ffe66d";
  ctx.beginPath();
  ctx.arc(width * 0.7, height * 0.35, height * 0.1, 0, Math.PI * 2);
  ctx.fill();
  ctx.fillStyle = "#3d5a40";
  ctx.beginPath();
  ctx.moveTo(0, height * 0.75);
  for (let x = 0; x <= width; x += width / 12) ctx.lineTo(x, height * (0.6 + 0.08 * Math.sin(x / 90)));
  ctx.lineTo(width, height);
  ctx.lineTo(0, height);
  ctx.fill();
  const random = lcg(11);
  for (let x = 0; x < width; x += width / 16) {
    const h = height * (0.1 + random() * 0.15);
    ctx.fillStyle = random() > 0.5 ? "#f2f2f2" : "#111111";
    ctx.fillRect(x + 4, height - h, width / 16 - 8, h);
  }
  for (let i = 0; i < 800; i++) {
    ctx.fillStyle = random() > 0.5 ? "rgba(255,255,255,.5)" : "rgba(0,0,0,.5)";
    ctx.fillRect(random() * width, random() * height, 2, 2);
  }
  const url = canvas.toDataURL("image/png");
  photos.set(key, url);
  return url;
}
