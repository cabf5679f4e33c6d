import { PNG } from "pngjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newMockupDoc, type MockupProject } from "../../ui/mockups/mockupProject";
import type { SavedFile } from "../../ui/gallery/editors/mockupsCapture";
import { chunkTypes } from "../support/renderProbe";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The mockups editor's export in WebKitGTK, the engine the product runs in, on the editors' test
// page in the engine's reference browser: the largest canvas (4:3 at 3×) comes out whole and
// opaque, and a scene without background keeps its alpha although the engine's canvas is the
// one encoding it.

let page: DrivenPage;

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/editors.html");
  await waitFor(page, "return document.documentElement.dataset.galleryReady === 'true'");
});
afterAll(() => page?.close());

async function exportScene(project: MockupProject, scale: number): Promise<SavedFile> {
  const id = `w${Math.random().toString(36).slice(2, 8)}`;
  await page.execute("localStorage.setItem(arguments[0], arguments[1])", `vesk-mockups-project-v1:${id}`, JSON.stringify(project));
  await page.navigate(
    `${new URL(await page.execute<string>("return location.href")).origin}/editors.html?editor=mockups&project=${id}&name=App&capture`,
  );
  await waitFor(page, "return document.documentElement.dataset.mounted === 'true' && !!document.querySelector('.vq-slide-frame canvas')");
  const result = await page.executeAsync<{ ok: { file: SavedFile } } | { error: string }>(
    `const done = arguments[arguments.length - 1];
     window.gallery.exportFromDialog(arguments[0]).then((ok) => done({ ok }), (e) => done({ error: String(e) }));`,
    scale,
  );
  if ("error" in result) throw new Error(result.error);
  return result.ok.file;
}

describe("mockup export in WebKitGTK", () => {
  it("writes 4:3 at 3× as a 4500 × 3375 RGB PNG", async () => {
    const file = await exportScene({ version: 2, format: "4:3", doc: newMockupDoc("4:3"), uploads: {} }, 3);
    expect(file.name).toBe("App-mockup-4500x3375.png");
    const bytes = Buffer.from(file.base64, "base64");
    expect(chunkTypes(bytes)).toEqual(["IHDR", "IDAT", "IEND"]);
    expect([bytes.readUInt32BE(16), bytes.readUInt32BE(20), bytes[24], bytes[25]]).toEqual([4500, 3375, 8, 2]);
    const png = PNG.sync.read(bytes);
    // The scene's background fills the corners: nothing of the flattening black shows.
    expect([...png.data.subarray(0, 3)]).not.toEqual([0, 0, 0]);
  });

  it("keeps the alpha of a scene without background", async () => {
    const doc = newMockupDoc("16:9", "m-phone");
    doc.bg = { type: "none" };
    const file = await exportScene({ version: 2, format: "16:9", doc, uploads: {} }, 1);
    const bytes = Buffer.from(file.base64, "base64");
    expect(bytes[25]).toBe(6);
    const png = PNG.sync.read(bytes);
    expect([png.width, png.height]).toEqual([1600, 900]);
    const alphas = new Set<number>();
    for (let i = 3; i < png.data.length; i += 4) alphas.add(png.data[i]!);
    expect(alphas.has(0)).toBe(true);
    expect(alphas.has(255)).toBe(true);
  });
});
