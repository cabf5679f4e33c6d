// Export of the mockup scene: its one slide drawn at the format's size times the scale, then a
// transparent scene through the engine's PNG encoder (the only one here that keeps alpha) and
// any other through the flattened RGB PNG or JPEG of every scene export.

import { saveOrDownload } from "../bridge/saveOrDownload";
import { translate, uiLanguage } from "../foundation/i18n";
import { platformCanvas } from "../render/context";
import { createRenderEnv, type RenderEnv } from "../render/env";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { imagesOfDoc, setUploads, waitForImages } from "../render/images";
import { engineBlob, exportCanvas, type ExportCanvas } from "../render/png";
import { renderSlide } from "../render/slide";
import type { SceneDocument } from "../render/types";
import {
  effectiveFileFormat,
  isTransparentScene,
  mockupExportSize,
  mockupFileName,
  mockupLocale,
  type MockupFileFormat,
} from "./mockupOps";
import { findMockupAspect, type MockupProject } from "./mockupProject";
import { mockupTexts } from "./mockupTexts";

export interface MockupExportRequest {
  project: MockupProject;
  appName: string;
  scale: number;
  format: MockupFileFormat;
}

export interface MockupExportEnvironment {
  /** Waits until the scene's fonts and its pictures in the export's environment have loaded or failed. */
  prepare(doc: SceneDocument, env: RenderEnv): Promise<void>;
  createCanvas(width: number, height: number): ExportCanvas | null;
  /** Saves the file through a dialog titled `title`, or downloads it. */
  save(blob: Blob, fileName: string, title: string): Promise<void>;
}

export const pageExportEnvironment: MockupExportEnvironment = {
  async prepare(doc, env) {
    await loadFonts(fontsOfDoc(doc));
    await waitForImages(env, imagesOfDoc(doc));
  },
  createCanvas: platformCanvas,
  save: saveOrDownload,
};

/** The encoded image of the scene and its file name; throws when no image comes out. */
export async function encodeMockup(
  request: MockupExportRequest,
  environment: MockupExportEnvironment,
): Promise<{ blob: Blob; fileName: string }> {
  const { project, scale } = request;
  const doc = project.doc;
  const aspect = findMockupAspect(project.format)!;
  const { width, height } = mockupExportSize(aspect, scale);
  const format = effectiveFileFormat(doc, request.format);
  // The export draws in an environment of its own, which knows the project's uploads.
  const env = createRenderEnv({ language: uiLanguage });
  setUploads(env, project.uploads);
  await environment.prepare(doc, env);
  const canvas = environment.createCanvas(width, height);
  const ctx = canvas?.getContext("2d") as CanvasRenderingContext2D | null | undefined;
  if (!canvas || !ctx) throw new Error(translate(mockupTexts.failedImage));
  renderSlide({ ctx, env, width, height, doc, slide: doc.slides[0]!, locale: mockupLocale });
  const blob = isTransparentScene(doc) ? await engineBlob(canvas, "image/png") : await exportCanvas(canvas, format);
  if (!blob) throw new Error(translate(mockupTexts.failedImage));
  return { blob, fileName: mockupFileName(request.appName, width, height, format) };
}

/** Draws, encodes and saves the scene; gives the file name, throws what failed. */
export async function exportMockup(
  request: MockupExportRequest,
  environment: MockupExportEnvironment = pageExportEnvironment,
): Promise<string> {
  const { blob, fileName } = await encodeMockup(request, environment);
  await environment.save(blob, fileName, translate("Save mockup"));
  return fileName;
}

/** The notice of a failed export, with the failure's own message. */
export function exportFailureNotice(error: unknown): string {
  const reason = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return translate(mockupTexts.exportFailed, { reason });
}
