import { describe, expect, it } from "vitest";
import { zipEntries } from "../../tests/support/zipEntries";
import { crc32 } from "./png";
import { entryNamesOf, foldersOf, ZipArchive } from "./zipArchive";

describe("foldersOf and entryNamesOf", () => {
  it("lists a path's folders outermost first", () => {
    expect(foldersOf("a/b/c.png")).toEqual(["a/", "a/b/"]);
    expect(foldersOf("top.json")).toEqual([]);
  });

  it("puts each new folder just before its first file", () => {
    expect(entryNamesOf(["a/b/1.png", "a/b/2.png", "a/c/3.png", "d.txt", "e/4.png"])).toEqual([
      "a/",
      "a/b/",
      "a/b/1.png",
      "a/b/2.png",
      "a/c/",
      "a/c/3.png",
      "d.txt",
      "e/",
      "e/4.png",
    ]);
  });
});

describe("ZipArchive", () => {
  it("writes stored entries in the order added, folders first, with DOS attributes and the time each was added", async () => {
    const archive = new ZipArchive();
    const first = new Date(2026, 0, 2, 3, 4, 6);
    const later = new Date(2026, 5, 7, 8, 9, 10);
    const bytes = new Uint8Array([1, 2, 3, 250]);
    archive.addFile("z/y/pixels.bin", bytes, first);
    archive.addFile("notes.txt", "olá", later);
    archive.addFile("z/x/more.bin", bytes, later);
    const entries = zipEntries(await archive.bytes());
    expect(entries.map((entry) => entry.name)).toEqual(["z/", "z/y/", "z/y/pixels.bin", "notes.txt", "z/x/", "z/x/more.bin"]);
    expect(entries.map((entry) => entry.modified.getTime())).toEqual(
      [first, first, first, later, later, later].map((date) => date.getTime()),
    );
    for (const entry of entries) {
      expect(entry.method).toBe(0);
      expect(entry.madeBy).toBe(0);
      expect(entry.externalAttributes & 0x10).toBe(entry.name.endsWith("/") ? 0x10 : 0);
      expect(entry.crc32).toBe(crc32([entry.data]));
    }
    expect([...entries[2]!.data]).toEqual([...bytes]);
    expect(new TextDecoder().decode(entries[3]!.data)).toBe("olá");
  });

  it.each(["", "/abs.png", "folder/", "twice.png"])("refuses the entry name %j", (name) => {
    const archive = new ZipArchive();
    archive.addFile("twice.png", "x");
    expect(() => archive.addFile(name, "y")).toThrow(/Cannot add the entry/);
  });

  it("hands the archive over as a ZIP file", async () => {
    const archive = new ZipArchive();
    archive.addFile("a.txt", "a");
    const blob = await archive.blob();
    expect(blob.type).toBe("application/zip");
    expect(zipEntries(new Uint8Array(await blob.arrayBuffer())).map((entry) => entry.name)).toEqual(["a.txt"]);
  });
});
