// Checks a saved ZIP package with the system's own tools (unzip, Python's zipfile, pngcheck)
// and reads back its entries and the header and chunks of each PNG.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { zipEntries, type ZipEntry } from "./zipEntries";

export interface PngFacts {
  width: number;
  height: number;
  bitDepth: number;
  colourType: number;
  chunks: string[];
}

/** The header and the chunk types of a PNG file. */
export function pngFacts(bytes: Uint8Array): PngFacts {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks: string[] = [];
  for (let at = 8; at + 8 <= bytes.length; at += 12 + view.getUint32(at))
    chunks.push(String.fromCharCode(...bytes.subarray(at + 4, at + 8)));
  return { width: view.getUint32(16), height: view.getUint32(20), bitDepth: bytes[24]!, colourType: bytes[25]!, chunks };
}

const ZIPFILE_CHECK = `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    print(bad or "ok")
`;

/**
 * Writes the archive to a temporary folder, runs `unzip -t` and zipfile's test over it and
 * `pngcheck` over every PNG inside (each throws on a failure), and gives the entries.
 */
export function checkPackage(bytes: Uint8Array): ZipEntry[] {
  const folder = mkdtempSync(join(tmpdir(), "quillary-package-"));
  try {
    const path = join(folder, "package.zip");
    writeFileSync(path, bytes);
    execFileSync("unzip", ["-tq", path], { encoding: "utf8" });
    const zipfile = execFileSync("python3", ["-c", ZIPFILE_CHECK, path], { encoding: "utf8" }).trim();
    if (zipfile !== "ok") throw new Error(`zipfile found a bad entry: ${zipfile}`);
    const entries = zipEntries(bytes);
    entries
      .filter((entry) => entry.name.endsWith(".png"))
      .forEach((entry, index) => {
        const png = join(folder, `${index}.png`);
        writeFileSync(png, entry.data);
        execFileSync("pngcheck", ["-q", png], { encoding: "utf8" });
      });
    return entries;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
