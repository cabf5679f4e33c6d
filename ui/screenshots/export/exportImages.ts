// The screenshot editor's two exports: one slide (or the banner) as an image, and the store
// package. Images are drawn at their output size, one at a time; the package holds the archive
// and a single canvas in memory, never every picture at once.

import { saveOrDownload } from "../../bridge/saveOrDownload";
import { translate, translateHostMessage } from "../../foundation/i18n";
import type { StoreFormat } from "../../document/formats";
import type { ScreenshotProject } from "../../document/project";
import { createCanvas, type ScratchCanvas } from "../../render/context";
import { fontsOfDoc, loadFonts } from "../../render/fonts";
import { imagesOfDoc, waitForImages } from "../../render/images";
import { exportCanvas, type ExportCanvas } from "../../render/png";
import { renderSlide } from "../../render/slide";
import type { SceneDocument } from "../../render/types";
import { ZipArchive } from "../../render/zipArchive";
import type { EditorMode } from "../editorView";
import {
  failureText,
  packageFailureNotice,
  packageFileName,
  packagePlan,
  singleExportName,
  singleExportSize,
  type ExportFailure,
  type ExportFileFormat,
} from "./packagePlan";

/**
 * Draws one slide of the document on a new canvas of exactly width × height pixels, once the
 * fonts of the whole document are loaded and its pictures have loaded or failed.
 */
export async function renderSlideImage(
  doc: SceneDocument,
  slide: number,
  width: number,
  height: number,
  locale: string,
): Promise<ScratchCanvas> {
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(imagesOfDoc(doc));
  const canvas = createCanvas(width, height);
  const ctx = canvas?.getContext("2d");
  const picture = doc.slides[slide];
  if (!canvas || !ctx) throw new ExportError({ key: "Failed to create the image" });
  if (picture) renderSlide(ctx, width, height, doc, picture, { locale });
  return canvas;
}

/** A failure with one of the export's own messages (or none). */
export class ExportError extends Error {
  constructor(readonly failure: ExportFailure | null) {
    super(failure?.key ?? "");
  }
}

/** What the exports use of the page; tests pass stand-ins. */
export interface ExportServices {
  render(doc: SceneDocument, slide: number, width: number, height: number, locale: string): Promise<ScratchCanvas>;
  encode(canvas: ScratchCanvas, format: ExportFileFormat): Promise<Blob | null>;
  save(blob: Blob, fileName: string): Promise<void>;
}

export const pageServices: ExportServices = {
  render: renderSlideImage,
  encode: (canvas, format) => exportCanvas(canvas as unknown as ExportCanvas, format),
  save: (blob, fileName) => saveOrDownload(blob, fileName),
};

/** The shown text of a failure: the export's own message, a host sentence or an error's message; null without one. */
export function failureMessage(error: unknown): string | null {
  if (error instanceof ExportError) return error.failure ? failureText(error.failure) : null;
  if (typeof error === "string") return error ? translateHostMessage(error) : null;
  if (error instanceof Error && error.message) return translate(error.message);
  return null;
}

// Draws and encodes one image, then lets its canvas go: a zero-sized canvas frees its pixels at
// once instead of whenever the collector runs.
async function drawAndEncode(
  services: ExportServices,
  doc: SceneDocument,
  slide: number,
  width: number,
  height: number,
  locale: string,
  format: ExportFileFormat,
) {
  const canvas = await services.render(doc, slide, width, height, locale);
  try {
    return await services.encode(canvas, format);
  } finally {
    canvas.width = 0;
    canvas.height = 0;
  }
}

export type ExportOutcome = { ok: true } | { ok: false; notice: string };

export interface SingleExport {
  project: ScreenshotProject;
  mode: EditorMode;
  /** The document on the stage: the banner in banner mode, else the current set. */
  doc: SceneDocument;
  slide: number;
  format: StoreFormat;
  fileFormat: ExportFileFormat;
}

/** Exports the selected slide as one image and hands it to the save dialog or a download. */
export async function exportSingle(input: SingleExport, services: ExportServices = pageServices): Promise<ExportOutcome> {
  try {
    const { width, height } = singleExportSize(input.mode, input.format);
    const locale = input.project.locale;
    const data = await drawAndEncode(services, input.doc, input.slide, width, height, locale, input.fileFormat);
    if (!data) throw new ExportError({ key: "Failed to create the image" });
    await services.save(data, singleExportName(input.mode, input.slide, locale, input.fileFormat));
    return { ok: true };
  } catch (error) {
    return { ok: false, notice: failureMessage(error) ?? translate("Could not export the image.") };
  }
}

/** Builds the archive of the current store's package; fails with the plan's first failure. */
export async function buildPackage(
  project: ScreenshotProject,
  format: StoreFormat,
  fileFormat: ExportFileFormat,
  services: ExportServices = pageServices,
): Promise<Blob> {
  const archive = new ZipArchive();
  for (const step of packagePlan(project, format.platform, fileFormat)) {
    if (step.kind === "fail") throw new ExportError(step.failure);
    const { entry } = step;
    const data = await drawAndEncode(services, entry.doc, entry.slide, entry.width, entry.height, entry.locale, fileFormat);
    if (!data) throw new ExportError(entry.encodeFailure);
    archive.addFile(entry.name, new Uint8Array(await data.arrayBuffer()));
  }
  return archive.blob();
}

/**
 * Builds the package and saves it as "assets-da-loja.zip". `onExporting` is told true at the
 * start and false at the end, whatever happens; nothing is saved on a failure.
 */
export async function exportPackage(
  project: ScreenshotProject,
  format: StoreFormat,
  fileFormat: ExportFileFormat,
  onExporting: (exporting: boolean) => void,
  services: ExportServices = pageServices,
): Promise<ExportOutcome> {
  onExporting(true);
  try {
    const archive = await buildPackage(project, format, fileFormat, services);
    await services.save(archive, packageFileName);
    return { ok: true };
  } catch (error) {
    return { ok: false, notice: packageFailureNotice(failureMessage(error)) };
  } finally {
    onExporting(false);
  }
}
