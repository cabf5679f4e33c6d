import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { workerDoc, workerExpected, workerUploads, type WorkerPair } from "../support/exportWorkerCase";
import { webKitTarget } from "../support/inPage";
import { galleryCaller } from "../support/renderProbe";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The export's pictures drawn by its worker give the very files of the page's drawing in
// WebKitGTK, the engine the product runs in (the scene: exportWorkerCase.ts).

let page: DrivenPage;
const call = galleryCaller(() => webKitTarget(page));

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/?bare");
  await waitFor(page, "return document.documentElement.dataset.galleryReady === 'true'");
});
afterAll(() => page?.close());

describe("the export's drawing worker in WebKitGTK", () => {
  it("gives the page's files byte for byte, and leaves to the page the SVG it cannot decode", async () => {
    const pairs = await call<WorkerPair[]>("workerAgainstPage", workerDoc, await workerUploads(call), 1320, 2868, ["png", "jpg"]);
    expect(pairs.map(({ slide, format, byWorker, same }) => [slide, format, byWorker, same])).toEqual(workerExpected);
  });
});
