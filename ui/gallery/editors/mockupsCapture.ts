// The mockups editor's export on the test page: drawn and encoded as in the product, then kept
// for the page's script (bytes as Base64, with the file name and the moment it was handed over)
// instead of being saved.

import { pageExportEnvironment, type MockupExportEnvironment } from "../../mockups/mockupExport";

export interface SavedFile {
  name: string;
  type: string;
  base64: string;
  /** performance.now() when the bytes were handed over. */
  at: number;
}

export const savedFiles: SavedFile[] = [];

async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

export const capturingExport: MockupExportEnvironment = {
  ...pageExportEnvironment,
  async save(blob, fileName) {
    const at = performance.now();
    savedFiles.push({ name: fileName, type: blob.type, base64: await base64Of(blob), at });
  },
};
