// The export's pictures drawn by its worker against the same pictures drawn on the page (for the
// render tests of the real window's engine): each slide exported through both, its file's bytes
// compared, with who drew each.

import { createRenderEnv } from "../render/env";
import type { SceneDocument } from "../render/types";
import { pageServices } from "../screenshots/export/exportImages";
import { WorkerPicture } from "../screenshots/export/slideDrawer";

export interface ExportedPair {
  slide: number;
  format: "png" | "jpg";
  /** Whether the worker drew the picture (it refuses what it cannot draw as the page would). */
  byWorker: boolean;
  /** The two files have the same bytes. */
  same: boolean;
  bytes: number;
}

async function fileBytes(data: Blob | Uint8Array | readonly Uint8Array[] | null): Promise<Uint8Array> {
  if (!data) throw new Error("The encoder gave nothing.");
  if (data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
  if (data instanceof Uint8Array) return data;
  const whole = new Uint8Array(data.reduce((sum, piece) => sum + piece.length, 0));
  let at = 0;
  for (const piece of data) (whole.set(piece, at), (at += piece.length));
  return whole;
}

const sameBytes = (a: Uint8Array, b: Uint8Array) => a.length === b.length && a.every((byte, i) => byte === b[i]);

/** Each slide of the document exported at width × height in each format, by the worker's drawing and by the page's. */
export async function workerAgainstPage(
  doc: SceneDocument,
  uploads: Record<string, string>,
  width: number,
  height: number,
  formats: ("png" | "jpg")[],
): Promise<ExportedPair[]> {
  const pairs: ExportedPair[] = [];
  const worker = pageServices(uploads, createRenderEnv({ language: "en" }));
  const page = pageServices(uploads, createRenderEnv({ language: "en" }), null);
  for (const format of formats)
    for (let slide = 0; slide < doc.slides.length; slide++) {
      const exported = async (services: typeof page) => {
        const picture = await services.render(doc, slide, width, height, "en-US");
        const byWorker = picture instanceof WorkerPicture;
        const bytes = await fileBytes(await services.encode(picture, format));
        picture.width = 0;
        return { byWorker, bytes };
      };
      const fromWorker = await exported(worker);
      const fromPage = await exported(page);
      if (fromPage.byWorker) throw new Error("The page's services drew in the worker.");
      pairs.push({
        slide,
        format,
        byWorker: fromWorker.byWorker,
        same: sameBytes(fromWorker.bytes, fromPage.bytes),
        bytes: fromPage.bytes.length,
      });
    }
  return pairs;
}

/** The picture of a data URL again as a JPEG at quality 0.9. */
export function asJpeg(url: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement("canvas");
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      canvas.getContext("2d")!.drawImage(image, 0, 0);
      resolve(canvas.toDataURL("image/jpeg", 0.9));
    };
    image.onerror = () => reject(new Error("The picture did not decode."));
    image.src = url;
  });
}
