import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { PNG } from "pngjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fakeCodex } from "../support/fakeCodex";
import { freshFolder, startApp, waitFor, type AppSession } from "./harness";

// A whole generation in the real window (WebKitGTK): a site on loopback, read by the host, and
// a stand-in `codex` first on PATH that reports a signed-in account and writes its answer file,
// up to the project in the library, its screenshot editor and a restart.

const LIBRARY_KEY = "corvane-projects-v1";
const BRAND: [number, number, number] = [30, 140, 220];

function sitePng(): Buffer {
  const png = new PNG({ width: 256, height: 256 });
  for (let i = 0; i < png.data.length; i += 4) png.data.set([...BRAND, 255], i);
  return PNG.sync.write(png);
}

const PAGE = `<!doctype html><html lang="en"><head><title>Tidy Tasks</title>
<meta name="description" content="Plan the day in one calm list.">
<link rel="icon" href="/brand.png" sizes="256x256"><style>body { color: #3355ff }</style></head>
<body><h1>Plan the day</h1><p>Lists, reminders and focus.</p></body></html>`;

const PLAN = {
  name: "Tidy Tasks",
  theme: "neural",
  slides: [
    { title: "Plan the day", subtitle: "One calm list" },
    { title: "Stay on track", subtitle: "Gentle reminders" },
  ],
  banner: { title: "Tidy Tasks", subtitle: "Plan the day" },
  tags: ["Lists", "Focus"],
  icon: "leaf",
};

let server: Server;
let origin = "";
const requested: string[] = [];

beforeAll(async () => {
  const icon = sitePng();
  server = createServer((request, response) => {
    requested.push(request.url ?? "");
    if (request.url === "/") response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end(PAGE);
    else if (request.url === "/brand.png") response.writeHead(200, { "content-type": "image/png" }).end(icon);
    else response.writeHead(404).end();
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((done) => server.close(() => done())));

const stored = (app: AppSession, key: string) => app.execute<string | null>("return __quillaryRecords.read(arguments[0])", key);

function pixelAt(dataUrl: string, x: number, y: number): number[] {
  const png = PNG.sync.read(Buffer.from(dataUrl.slice(dataUrl.indexOf(",") + 1), "base64"));
  const at = 4 * (y * png.width + x);
  return [png.width, png.height, ...png.data.subarray(at, at + 4)];
}

describe("a generation in the real window", () => {
  it("builds a project from a loopback site with the local tool, opens it editable, and keeps it across a restart", async () => {
    const dataHome = freshFolder("assistant-road");
    const bin = fakeCodex(PLAN);
    const env = { PATH: `${bin}:${process.env.PATH}` };
    const app = await startApp({ dataHome, env });
    await app.execute("[...document.querySelectorAll('.home-cards button')].find((b) => b.textContent.includes('Create with AI')).click()");
    await waitFor(app, "return document.querySelector('.ai-providers label.on') !== null");
    // The stand-in's status reads as signed in.
    await waitFor(app, "return !document.querySelector('.ai-go').disabled");
    await app.execute(
      `const field = document.querySelector('.ai-card > .ai-field input[inputmode=url]');
       const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
       set.call(field, arguments[0]);
       field.dispatchEvent(new Event('input', { bubbles: true }));
       return null`,
      `${origin}/`,
    );
    await app.execute("document.querySelector('.ai-go').click(); return null");
    await waitFor(app, "return document.querySelector('.vq-app .vq-stage-top') !== null", 120000);

    const [entry] = JSON.parse((await stored(app, LIBRARY_KEY)) ?? "[]") as { id: string; name: string }[];
    expect(entry!.name).toBe("Tidy Tasks");
    expect(requested).toEqual(expect.arrayContaining(["/", "/brand.png"]));
    const icon = JSON.parse((await stored(app, `vesk-icon-editor-v1:${entry!.id}`))!) as { source: string; image: string };
    expect(icon.source).toBe("image");
    expect(icon.image.startsWith("data:image/png;base64,")).toBe(true);
    expect(pixelAt(icon.image, 256, 256)).toEqual([512, 512, ...BRAND, 255]);

    // Editable: no protection notice, and an added slide is written.
    const shotsKey = `vesk-screenshots-project:${entry!.id}`;
    await waitFor(app, `return __quillaryRecords.read(${JSON.stringify(shotsKey)}) !== null`);
    expect(await app.execute("return document.querySelector('.vq-notice') === null")).toBe(true);
    const before = await stored(app, shotsKey);
    await app.execute("document.querySelector('.vq-add-slide').click(); return null");
    await waitFor(app, `return __quillaryRecords.read(${JSON.stringify(shotsKey)}) !== ${JSON.stringify(before)}`);
    await app.closeWindow();

    const again = await startApp({ dataHome, env });
    await waitFor(again, "return document.querySelector('.project-card strong') !== null");
    expect(await again.execute("return [...document.querySelectorAll('.project-card strong')].map((e) => e.textContent)")).toEqual([
      "Tidy Tasks",
    ]);
    await again.close();
  });
});
