import JSZip from "jszip";

// The ZIP packages the interface writes (the icon package, the store package). Entries are
// stored without compression, in the order they were added, with DOS attributes; each folder
// of a path gets its own entry, outermost first, before the first file inside it, and every
// entry carries the time it was added.

/** The folders of an entry name, outermost first: "a/b/c.png" → "a/", "a/b/". */
export function foldersOf(name: string): string[] {
  const parts = name.split("/").slice(0, -1);
  return parts.map((_, index) => parts.slice(0, index + 1).join("/") + "/");
}

/** The entry names an archive holds for files added in this order: each new folder just before its first file. */
export function entryNamesOf(fileNames: readonly string[]): string[] {
  const seen = new Set<string>();
  const names: string[] = [];
  for (const file of fileNames) {
    for (const folder of foldersOf(file)) if (!seen.has(folder)) (seen.add(folder), names.push(folder));
    names.push(file);
  }
  return names;
}

export class ZipArchive {
  private readonly zip = new JSZip();
  private readonly names = new Set<string>();

  /**
   * Adds a file (bytes, or a text written as UTF-8) after the entries already added, preceded by
   * the entries of its folders that are not in the archive yet. Names are "/"-separated and
   * relative; a name given twice is a programming error. JSZip writes its entries in the order
   * of its own table's keys, so a top-level name made of digits only would move to the front:
   * packages never use one.
   */
  addFile(name: string, data: Uint8Array | string, date: Date = new Date()): void {
    if (name === "" || name.startsWith("/") || name.endsWith("/") || this.names.has(name))
      throw new Error(`Cannot add the entry "${name}".`);
    for (const folder of foldersOf(name)) {
      if (this.names.has(folder)) continue;
      this.names.add(folder);
      this.zip.file(folder, null, { dir: true, date, createFolders: false });
    }
    this.names.add(name);
    this.zip.file(name, data, { date, binary: typeof data !== "string", createFolders: false });
  }

  /** The archive's bytes. */
  bytes(): Promise<Uint8Array> {
    return this.zip.generateAsync({ type: "uint8array", compression: "STORE", platform: "DOS" });
  }

  /** The archive as a file of type "application/zip". */
  async blob(): Promise<Blob> {
    return new Blob([(await this.bytes()) as Uint8Array<ArrayBuffer>], { type: "application/zip" });
  }
}
