// The store package benchmark's side of the editors' test page: a project of two languages
// with ten iPhone 6.9" slides and the banner, every device showing one picture; the package as
// the export writes it (into a sink that only counts), and the same images drawn alone. Both
// draw in a render environment made for the run, as each export of the app makes its own: the
// page's, full of what the earlier runs kept (warped devices, decoded pictures), would spare one
// side the work that a user's export does.

import { storeFormats } from "../../document/formats";
import { newProfile, newScreenshotProject, type ScreenshotProject } from "../../document/project";
import { fillScreens } from "../../document/screens";
import { uiLanguage } from "../../foundation/i18n";
import { createRenderEnv } from "../../render/env";
import { setUploads } from "../../render/images";
import { exportPackage, pageServices, renderSlideImage } from "../../screenshots/export/exportImages";
import { packagePlan } from "../../screenshots/export/packagePlan";
import type { SceneDocument } from "../../render/types";
import { pageEnv } from "../pageEnv";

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
  const profiles = { "ios-phone": tenSlides("ios-iphone-69") };
  for (const doc of [...Object.values(profiles), base.banner]) fillScreens(doc, ["up:bench"]);
  project = {
    ...base,
    locale: "en-US",
    locales: ["en-US", "pt-BR"],
    profiles,
    profileFormats: { "ios-phone": "ios-iphone-69" },
    uploads: { bench: picture() },
  };
  setUploads(pageEnv, project.uploads);
  const canvas = await renderSlideImage(pageEnv, project.banner, 0, 1024, 500, "en-US");
  canvas.width = 0;
  return files().length;
}

const files = () => packagePlan(project!, "ios", "png").flatMap((step) => (step.kind === "file" ? [step.entry] : []));

/** Each image of the package drawn and dropped, one after another, nothing encoded or saved: total milliseconds. */
export async function benchDrawOnly(): Promise<{ ms: number; count: number }> {
  const start = performance.now();
  const env = createRenderEnv({ language: uiLanguage });
  setUploads(env, project!.uploads);
  for (const file of files()) {
    const canvas = await renderSlideImage(env, file.doc, file.slide, file.width, file.height, file.locale);
    // Reading one pixel waits for the drawing to be done, as an encoder's read would.
    (canvas.getContext("2d") as CanvasRenderingContext2D).getImageData(0, 0, 1, 1);
    canvas.width = 0;
    canvas.height = 0;
  }
  return { ms: performance.now() - start, count: files().length };
}

/**
 * The package as the export writes it, into a sink that counts its bytes and keeps none:
 * milliseconds until the archive is whole, its size, and the milliseconds after the last
 * picture was encoded.
 */
export async function benchStorePackage(): Promise<{ ms: number; bytes: number; writeMs: number }> {
  let bytes = 0;
  let closed = 0;
  let lastEncoded = 0;
  const start = performance.now();
  const services = pageServices(project!.uploads);
  const outcome = await exportPackage(project!, storeFormats["ios-iphone-69"]!, "png", () => undefined, {
    ...services,
    encode: async (canvas, format) => {
      const data = await services.encode(canvas, format);
      lastEncoded = performance.now();
      return data;
    },
    saveInParts: async () => ({
      write: async (part) => void (bytes += part.length),
      close: async () => void (closed = performance.now()),
      abort: async () => undefined,
    }),
  });
  if (!outcome.ok) throw new Error(outcome.notice);
  return { ms: closed - start, bytes, writeMs: closed - lastEncoded };
}
