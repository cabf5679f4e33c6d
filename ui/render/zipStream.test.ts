import { describe, expect, it } from "vitest";
import { zipEntries } from "../../tests/support/zipEntries";
import { crc32 } from "./png";
import { ZipArchive } from "./zipArchive";
import { ZipStreamWriter } from "./zipStream";

function concat(parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) (out.set(part, at), (at += part.length));
  return out;
}

describe("ZipStreamWriter", () => {
  it("writes each entry as it comes, byte for byte the archive ZipArchive writes", async () => {
    const first = new Date(Date.UTC(2026, 0, 2, 3, 4, 6));
    const later = new Date(Date.UTC(2026, 5, 7, 8, 9, 10));
    const files: [string, Uint8Array | Uint8Array[] | string, Date][] = [
      ["z/y/pixels.bin", new Uint8Array([1, 2, 3, 250]), first],
      ["notes.txt", "olá", later],
      ["z/x/more.bin", new Uint8Array(3000).fill(7), later],
      ["empty.txt", "", later],
      ["z/pieces.bin", [new Uint8Array([9, 8]), new Uint8Array(0), new Uint8Array(700).fill(3)], later],
    ];
    const reference = new ZipArchive();
    const parts: Uint8Array[] = [];
    const streamed = new ZipStreamWriter(async (bytes) => void parts.push(bytes));
    for (const [name, data, date] of files) {
      reference.addFile(name, Array.isArray(data) ? concat(data) : data, date);
      // A checksum the caller already took is used as given; one of pieces is taken over them.
      await streamed.addFile(name, data, date, data instanceof Uint8Array ? crc32([data]) : undefined);
    }
    // Everything but the directory has left before the archive is finished.
    const beforeFinish = concat(parts).length;
    expect(beforeFinish).toBe(streamed.size);
    expect(beforeFinish).toBeGreaterThan(3000);
    await streamed.finish();
    const bytes = concat(parts);
    expect(bytes).toEqual(await reference.bytes());
    expect(zipEntries(bytes).map((entry) => entry.name)).toEqual([
      "z/",
      "z/y/",
      "z/y/pixels.bin",
      "notes.txt",
      "z/x/",
      "z/x/more.bin",
      "empty.txt",
      "z/pieces.bin",
    ]);
  });

  it("refuses a bad or repeated name, and entries after the end", async () => {
    const writer = new ZipStreamWriter(async () => undefined);
    await writer.addFile("twice.png", "x");
    for (const name of ["", "/abs.png", "folder/", "twice.png"])
      await expect(writer.addFile(name, "y")).rejects.toThrow(/Cannot add the entry/);
    await writer.finish();
    await expect(writer.addFile("late.png", "z")).rejects.toThrow(/Cannot add the entry/);
  });
});
