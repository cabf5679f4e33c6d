// The store package benchmark's side of the editors' test page: a project of two languages
// with ten iPhone and ten iPad slides and the banner, every device showing one picture; the
// package as the export builds it, and the same images exported one by one.

import { storeFormats } from "../../document/formats";
import { newProfile, newScreenshotProject, type ScreenshotProject } from "../../document/project";
import { fillScreens } from "../../document/screens";
import { setUploads } from "../../render/images";
import { exportCanvas, type ExportCanvas } from "../../render/png";
import { exportPackage, pageServices, renderSlideImage } from "../../screenshots/export/exportImages";
import { packagePlan } from "../../screenshots/export/packagePlan";
import type { SceneDocument } from "../../render/types";

let project: ScreenshotProject | null = null;

function tenSlides(format: string): SceneDocument {
  const doc = newProfile(storeFormats[format]!);
  doc.slides = Array.from({ length: 10 }, (_, i) => ({ ...structuredClone(doc.slides[i % doc.slides.length]!), id: `bench-${i}` }));
  return doc;
}

function picture(): string {
  const canvas = document.createElement("canvas");
  canvas.width = 640;
  canvas.height = 1386;
  const ctx = canvas.getContext("2d")!;
  const gradient = ctx.createLinearGradient(0, 0, 640, 1386);
  gradient.addColorStop(0, "#2d6cdf");
  gradient.addColorStop(1, "#f2a541");
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, 640, 1386);
  return canvas.toDataURL("image/png");
}

/** Builds the project and draws one image, so that fonts and the picture are loaded before timing. */
export async function prepareStoreBench(): Promise<number> {
  const base = newScreenshotProject();
  const profiles = { "ios-phone": tenSlides("ios-iphone-69"), "ios-tablet": tenSlides("ios-ipad-13") };
  for (const doc of [...Object.values(profiles), base.banner]) fillScreens(doc, ["up:bench"]);
  project = {
    ...base,
    locale: "en-US",
    locales: ["en-US", "pt-BR"],
    profiles,
    profileFormats: { "ios-phone": "ios-iphone-69", "ios-tablet": "ios-ipad-13" },
    uploads: { bench: picture() },
  };
  setUploads(project.uploads);
  const canvas = await renderSlideImage(project.banner, 0, 1024, 500, "en-US");
  canvas.width = 0;
  return files().length;
}

const files = () => packagePlan(project!, "ios", "png").flatMap((step) => (step.kind === "file" ? [step.entry] : []));

/** Each image of the package drawn, encoded and dropped, one after another: total milliseconds. */
export async function benchSingleExports(): Promise<{ ms: number; count: number }> {
  const start = performance.now();
  for (const file of files()) {
    const canvas = await renderSlideImage(file.doc, file.slide, file.width, file.height, file.locale);
    await exportCanvas(canvas as unknown as ExportCanvas, "png");
    canvas.width = 0;
    canvas.height = 0;
  }
  return { ms: performance.now() - start, count: files().length };
}

/**
 * The package as the export builds it, until the archive is handed over to be saved; `writeMs`
 * is the part after the last image was encoded (the archive's writing).
 */
export async function benchStorePackage(): Promise<{ ms: number; bytes: number; writeMs: number }> {
  let handed = { ms: 0, bytes: 0, writeMs: 0 };
  let lastEncoded = 0;
  const start = performance.now();
  const outcome = await exportPackage(project!, storeFormats["ios-iphone-69"]!, "png", () => undefined, {
    ...pageServices,
    encode: async (canvas, format) => {
      const data = await pageServices.encode(canvas, format);
      lastEncoded = performance.now();
      return data;
    },
    save: async (blob) => {
      const now = performance.now();
      handed = { ms: now - start, bytes: blob.size, writeMs: now - lastEncoded };
    },
  });
  if (!outcome.ok) throw new Error(outcome.notice);
  return handed;
}
