// The screenshot editor's two exports: one slide (or the banner) as an image, and the store
// package. Images are drawn at their output size, one at a time, and encoded off the page's
// thread while the next is drawn; the package is written out as its entries come, so the page
// never holds the archive, only the pictures still being encoded.

import { saveInParts, saveOrDownload, type PartSink } from "../../bridge/saveOrDownload";
import { translate, translateHostMessage, uiLanguage } from "../../foundation/i18n";
import type { StoreFormat } from "../../document/formats";
import type { ScreenshotProject } from "../../document/project";
import type { ScratchCanvas } from "../../render/context";
import { createRenderEnv, type RenderEnv } from "../../render/env";
import { fontsOfDoc, loadFonts } from "../../render/fonts";
import { imagesOfDoc, setUploads, waitForImages } from "../../render/images";
import { encodeOffPage, encodeWorkerCount, encodeWorkersReady, knownCrc32, releaseEncoded, type EncodedFile } from "./encodePool";
import { pageSlideDrawer, WorkerPicture, type SlideDrawer } from "./slideDrawer";
import { nextTask } from "../../foundation/pageTasks";
import { WorkerStopped } from "../../foundation/workerPort";
import { type ExportCanvas } from "../../render/png";
import { renderSlide, slideSteps } from "../../render/slide";
import type { SceneDocument } from "../../render/types";
import { ZipStreamWriter, type ZipSink } from "../../render/zipStream";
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
  type PackageEntry,
} from "./packagePlan";

// The time a layer's drawing may take in one step (one task of the page), beside its last painting call.
const PASS_MS = 8;

/**
 * Draws one slide of the document on a new canvas of exactly width × height pixels, once the
 * fonts of the whole document are loaded and its pictures have loaded or failed. With `pause`,
 * the drawing goes in steps (the background in bands, then each layer in passes of about
 * `passMs`) and awaits `pause` between them, so that it need not be one long task of the page:
 * the same pixels either way.
 */
export async function renderSlideImage(
  env: RenderEnv,
  doc: SceneDocument,
  slide: number,
  width: number,
  height: number,
  locale: string,
  pause?: () => Promise<void>,
  passMs = PASS_MS,
): Promise<ScratchCanvas> {
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(env, imagesOfDoc(doc));
  const canvas = env.createCanvas(width, height);
  const ctx = canvas?.getContext("2d");
  const picture = doc.slides[slide];
  if (!canvas || !ctx) throw new ExportError({ key: "Failed to create the image" });
  if (picture && pause)
    for (const _ of slideSteps({ ctx, env, width, height, doc, slide: picture, locale, fresh: true, passMs })) await pause();
  else if (picture) renderSlide({ ctx, env, width, height, doc, slide: picture, locale, fresh: true });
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
  /** The file's bytes, whole or in pieces (or a file object); null when the encoder gives nothing. */
  encode(canvas: ScratchCanvas, format: ExportFileFormat): Promise<Blob | EncodedFile | null>;
  /** Saves the file through a dialog titled `title`, or downloads it. */
  save(blob: Blob, fileName: string, title: string): Promise<void>;
  /**
   * The package's file, written while the archive is made: null when the user cancels. Without
   * it the package is gathered into one file object and given to `save`.
   */
  saveInParts?(fileName: string, title: string): Promise<PartSink | null>;
  /**
   * How many pictures may be in hand at once, the one being drawn among them (1 when absent):
   * the others are encoded meanwhile, each holding its canvas until it is read.
   */
  encodeAhead?: number;
}

/**
 * The page's services for one export of a project with these uploads, drawing in a render
 * environment of its own (or the one given): each picture is drawn by the drawer's worker where
 * it can (where the encoders are workers too, which read it there), otherwise on the page; the
 * same pixels either way.
 */
export function pageServices(
  uploads: Readonly<Record<string, string>>,
  env: RenderEnv = createRenderEnv({ language: uiLanguage }),
  drawer: SlideDrawer | null = pageSlideDrawer(),
): ExportServices {
  setUploads(env, uploads);
  // The picture being read off its canvas: the next is drawn once it has been read, so that one
  // full-size canvas is held at a time while the workers finish the last bands of the one before.
  let reading: Promise<void> = Promise.resolve();
  return {
    // Drawn a step a task: a picture's drawing is not one long task of the page.
    render: async (doc, slide, width, height, locale) => {
      await reading;
      const drawn = drawer && (await encodeWorkersReady()) ? await drawer(env, doc, slide, width, height, locale) : undefined;
      return drawn ?? renderSlideImage(env, doc, slide, width, height, locale, nextTask);
    },
    // The canvas is let go as soon as its pixels are taken, not when its file is made.
    encode: (canvas, format) => {
      let read = () => {};
      reading = new Promise<void>((resolve) => (read = resolve));
      const picture = canvas instanceof WorkerPicture ? canvas : (canvas as unknown as ExportCanvas);
      return encodeOffPage(picture, format, () => {
        canvas.width = 0;
        canvas.height = 0;
        read();
      }).finally(read);
    },
    save: (blob, fileName, title) => saveOrDownload(blob, fileName, title),
    saveInParts: (fileName, title) => saveInParts(fileName, "application/zip", title),
    // The last bands of one picture are compressed while the next is drawn.
    encodeAhead: encodeWorkerCount() > 0 ? 2 : 1,
  };
}

/**
 * The shown text of a failure: the export's own message, a host sentence or an error's message;
 * null without one, as for a worker that stopped.
 */
export function failureMessage(error: unknown): string | null {
  if (error instanceof ExportError) return error.failure ? failureText(error.failure) : null;
  if (error instanceof WorkerStopped) return null;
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
export async function exportSingle(
  input: SingleExport,
  services: ExportServices = pageServices(input.project.uploads),
): Promise<ExportOutcome> {
  try {
    const { width, height } = singleExportSize(input.mode, input.format);
    const locale = input.project.locale;
    const data = await drawAndEncode(services, input.doc, input.slide, width, height, locale, input.fileFormat);
    if (!data) throw new ExportError({ key: "Failed to create the image" });
    const type = input.fileFormat === "png" ? "image/png" : "image/jpeg";
    const file =
      data instanceof Blob ? data : new Blob((data instanceof Uint8Array ? [data] : data) as Uint8Array<ArrayBuffer>[], { type });
    await services.save(file, singleExportName(input.mode, input.slide, locale, input.fileFormat), translate("Save image"));
    return { ok: true };
  } catch (error) {
    return { ok: false, notice: failureMessage(error) ?? translate("Could not export the image.") };
  }
}

/** The files of the current store's package, in order; throws the plan's failure before anything is drawn. */
function packageEntries(project: ScreenshotProject, format: StoreFormat, fileFormat: ExportFileFormat): PackageEntry[] {
  return packagePlan(project, format.platform, fileFormat).map((step) => {
    if (step.kind === "fail") throw new ExportError(step.failure);
    return step.entry;
  });
}

/**
 * Draws and encodes the package's pictures into a ZIP written to `sink` as it goes. Up to
 * `encodeAhead` pictures encode while the next is drawn, and the next is drawn as soon as any
 * of them is done (not only the oldest); entries are written in plan order.
 */
async function writePackage(entries: PackageEntry[], fileFormat: ExportFileFormat, services: ExportServices, sink: ZipSink): Promise<void> {
  const archive = new ZipStreamWriter(sink);
  const ahead = Math.max(1, services.encodeAhead ?? 1);
  // Files done but not yet written wait for the ones before them; a few at most, so that one slow
  // picture does not let the finished ones pile up.
  const held = ahead + 2;
  const encoding: { entry: PackageEntry; data: Promise<Blob | EncodedFile | null>; done: boolean }[] = [];
  let settled: (() => void) | null = null;
  const running = () => encoding.reduce((count, item) => count + (item.done ? 0 : 1), 0);
  const writeNext = async () => {
    const { entry, data } = encoding.shift()!;
    const file = await data;
    if (!file) throw new ExportError(entry.encodeFailure);
    const bytes = file instanceof Blob ? new Uint8Array(await file.arrayBuffer()) : file;
    await archive.addFile(entry.name, bytes, new Date(), knownCrc32(bytes));
    // The sink holds nothing of a file once it is written.
    releaseEncoded(bytes);
  };
  try {
    for (const entry of entries) {
      // Each drawing starts a task of its own: what the page has queued (a click, a frame, a
      // worker's file) is not held back behind drawing, archiving and the next drawing at once.
      await new Promise((resolve) => setTimeout(resolve, 0));
      while (running() >= ahead || encoding.length >= held) {
        if (encoding[0]!.done || encoding.length >= held) await writeNext();
        else await new Promise<void>((resolve) => (settled = resolve));
      }
      const canvas = await services.render(entry.doc, entry.slide, entry.width, entry.height, entry.locale);
      // A zero-sized canvas frees its pixels at once instead of whenever the collector runs.
      const data = services.encode(canvas, fileFormat).finally(() => {
        canvas.width = 0;
        canvas.height = 0;
      });
      const item = { entry, data, done: false };
      const finish = () => {
        item.done = true;
        settled?.();
        settled = null;
      };
      data.then(finish, finish);
      encoding.push(item);
      while (encoding[0]?.done) await writeNext();
    }
    while (encoding.length > 0) await writeNext();
  } finally {
    // Pictures still encoding after a failure end unheard.
    for (const { data } of encoding) data.catch(() => undefined);
  }
  await archive.finish();
}

/** Builds the archive of the current store's package; fails with the plan's first failure. */
export async function buildPackage(
  project: ScreenshotProject,
  format: StoreFormat,
  fileFormat: ExportFileFormat,
  services: ExportServices = pageServices(project.uploads),
): Promise<Blob> {
  const parts: Blob[] = [];
  await writePackage(packageEntries(project, format, fileFormat), fileFormat, services, async (bytes) => {
    parts.push(new Blob([bytes as Uint8Array<ArrayBuffer>]));
  });
  return new Blob(parts, { type: "application/zip" });
}

/**
 * Builds the package and saves it as "assets-da-loja.zip". `onExporting` is told true at the
 * start and false at the end, whatever happens. A failing check stops it before the save dialog;
 * a failure while it is written leaves no file behind, and a cancelled dialog is not a failure.
 */
export async function exportPackage(
  project: ScreenshotProject,
  format: StoreFormat,
  fileFormat: ExportFileFormat,
  onExporting: (exporting: boolean) => void,
  services: ExportServices = pageServices(project.uploads),
): Promise<ExportOutcome> {
  onExporting(true);
  const title = translate("Save store package");
  try {
    if (!services.saveInParts) {
      await services.save(await buildPackage(project, format, fileFormat, services), packageFileName, title);
      return { ok: true };
    }
    const entries = packageEntries(project, format, fileFormat);
    const sink = await services.saveInParts(packageFileName, title);
    if (!sink) return { ok: true };
    try {
      await writePackage(entries, fileFormat, services, (bytes) => sink.write(bytes));
      await sink.close();
    } catch (error) {
      await sink.abort();
      throw error;
    }
    return { ok: true };
  } catch (error) {
    return { ok: false, notice: packageFailureNotice(failureMessage(error)) };
  } finally {
    onExporting(false);
  }
}
