// Reading the user's image files into a project's uploads: each file is bounded to 2400 pixels
// on its longest side and kept as a data URL, re-encoded only when it must be.

import { blobDataUrl } from "../foundation/blobDataUrl";
import { translate } from "../foundation/i18n";
import { refuseLargeFile } from "../render/pictureHeader";

/** Files of this many bytes or more are always re-encoded (as JPEG). */
export const reencodeBytes = 900_000;

/**
 * The image file as a data URL no larger than `longest` pixels on its longest side. A small file
 * that needs no scaling keeps its own bytes; otherwise a small PNG stays PNG and everything else
 * becomes JPEG at quality 0.9. Rejects when the engine cannot decode the file, and before any
 * decoding when its header declares a picture over the size limits.
 */
export async function downscaleImage(file: File, longest = 2400): Promise<string> {
  await refuseLargeFile(file);
  const bitmap = await createImageBitmap(file);
  const factor = Math.min(1, longest / Math.max(bitmap.width, bitmap.height));
  const small = file.size < reencodeBytes;
  if (factor === 1 && small) {
    bitmap.close();
    return blobDataUrl(file);
  }
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(bitmap.width * factor);
  canvas.height = Math.round(bitmap.height * factor);
  canvas.getContext("2d")!.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
  bitmap.close();
  return file.type === "image/png" && small ? canvas.toDataURL("image/png") : canvas.toDataURL("image/jpeg", 0.9);
}

export interface UploadSteps<P extends { uploads: Record<string, string> }> {
  read(file: File): Promise<string>;
  newId(): string;
  /** One history step per accepted file, applied to the latest project. */
  commit(change: (project: P) => P): void;
  notify(text: string): void;
  /** Called once after the last file, to refresh what draws "up:" references. */
  done(): void;
}

/**
 * Reads the files one after another: a non-image or unreadable file gives its notice and the
 * rest are still read. Returns the "up:" references of the accepted files, in order.
 */
export async function readUploads<P extends { uploads: Record<string, string> }>(
  files: readonly File[],
  steps: UploadSteps<P>,
): Promise<string[]> {
  const refs: string[] = [];
  for (const file of files) {
    if (!file.type.startsWith("image/")) {
      steps.notify(translate("Select image files."));
      continue;
    }
    let dataUrl: string;
    try {
      dataUrl = await steps.read(file);
    } catch {
      steps.notify(translate('Could not open "{name}".', { name: file.name }));
      continue;
    }
    const id = steps.newId();
    steps.commit((project) => ({ ...project, uploads: { ...project.uploads, [id]: dataUrl } }));
    refs.push(`up:${id}`);
  }
  steps.done();
  return refs;
}
