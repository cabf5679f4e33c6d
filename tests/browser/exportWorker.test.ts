import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { workerDoc, workerExpected, workerUploads, type WorkerPair } from "../support/exportWorkerCase";
import { chromiumTarget } from "../support/inPage";
import { galleryCaller } from "../support/renderProbe";
import { openPage, type OpenedPage } from "./harness";

// Chromium's worker canvases do not draw the page's very pixels: there the page draws every
// picture of the export (the scene: exportWorkerCase.ts).

let opened: OpenedPage;
let call: ReturnType<typeof galleryCaller>;

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/?bare");
  await opened.page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  call = galleryCaller(() => chromiumTarget(opened.page));
});
afterAll(() => opened?.close());

describe("the export's drawing in Chromium", () => {
  it("is not used: the page draws every picture", async () => {
    const pairs = await call<WorkerPair[]>("workerAgainstPage", workerDoc, await workerUploads(call), 1320, 2868, ["png", "jpg"]);
    expect(pairs.map(({ slide, format, byWorker, same }) => [slide, format, byWorker, same])).toEqual(
      workerExpected.map(([slide, format]) => [slide, format, false, true]),
    );
  });
});
