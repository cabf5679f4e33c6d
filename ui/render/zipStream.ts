// A ZIP file written as its entries come, for packages too large to hold whole: each entry's
// header and bytes leave as soon as it is added, and only the central directory (a few dozen
// bytes per entry) waits for the end. The layout is the one ZipArchive writes: stored entries in
// the order added, each folder's own entry just before its first file, DOS attributes, the time
// each entry was added.

import { crc32 } from "./png";
import { foldersOf } from "./zipArchive";

/**
 * Takes the file's bytes in order; the writer waits for each before it goes on. A sink keeps no
 * reference to the bytes once its promise resolves: the writer's caller may then let them go.
 */
export type ZipSink = (bytes: Uint8Array) => Promise<void>;

const LOCAL_HEADER = 0x04034b50;
const CENTRAL_HEADER = 0x02014b50;
const END_OF_DIRECTORY = 0x06054b50;
const MADE_BY_DOS = 0x0014;
const NEEDED_VERSION = 0x000a;
const UTF8_NAMES = 0x0800;
const DIRECTORY_ATTRIBUTE = 0x10;
// Without the 64-bit extension an archive and each entry stay below 4 GiB, and 65,535 entries.
const LIMIT = 0xffffffff;

function dosTime(date: Date): { time: number; day: number } {
  return {
    time: (date.getUTCHours() << 11) | (date.getUTCMinutes() << 5) | (date.getUTCSeconds() >> 1),
    day: ((date.getUTCFullYear() - 1980) << 9) | ((date.getUTCMonth() + 1) << 5) | date.getUTCDate(),
  };
}

// The part that the local and the central header share: from the version needed to the extra
// field's length.
function commonHeader(name: Uint8Array, ascii: boolean, date: Date, crc: number, size: number): Uint8Array {
  const header = new Uint8Array(26);
  const view = new DataView(header.buffer);
  const { time, day } = dosTime(date);
  view.setUint16(0, NEEDED_VERSION, true);
  view.setUint16(2, ascii ? 0 : UTF8_NAMES, true);
  view.setUint16(4, 0, true);
  view.setUint16(6, time, true);
  view.setUint16(8, day, true);
  view.setUint32(10, crc, true);
  view.setUint32(14, size, true);
  view.setUint32(18, size, true);
  view.setUint16(22, name.length, true);
  view.setUint16(24, 0, true);
  return header;
}

export class ZipStreamWriter {
  private readonly names = new Set<string>();
  private readonly written: { name: Uint8Array; common: Uint8Array; offset: number; directory: boolean }[] = [];
  private offset = 0;
  private finished = false;

  constructor(private readonly sink: ZipSink) {}

  /** The bytes written so far. */
  get size(): number {
    return this.offset;
  }

  /**
   * Writes a file (bytes, bytes in pieces, or a text as UTF-8) after the entries already
   * written, preceded by the entries of its folders that are not in the archive yet. Names are
   * "/"-separated and relative; a name given twice is a programming error. Wait for each call
   * before the next. `crc` is the data's CRC-32 when the caller already has it. Pieces go to the
   * sink as they are, never joined here.
   */
  async addFile(name: string, data: Uint8Array | readonly Uint8Array[] | string, date: Date = new Date(), crc?: number): Promise<void> {
    if (this.finished || name === "" || name.startsWith("/") || name.endsWith("/") || this.names.has(name))
      throw new Error(`Cannot add the entry "${name}".`);
    this.names.add(name);
    for (const folder of foldersOf(name)) {
      if (this.names.has(folder)) continue;
      this.names.add(folder);
      await this.entry(folder, [], date, true);
    }
    const pieces = typeof data === "string" ? [new TextEncoder().encode(data)] : data instanceof Uint8Array ? [data] : data;
    await this.entry(name, pieces, date, false, crc);
  }

  /** Writes the central directory and the end record: the archive is then whole. */
  async finish(): Promise<void> {
    if (this.finished) throw new Error("The archive is already finished.");
    this.finished = true;
    const start = this.offset;
    const records = this.written.map(({ name, common, offset, directory }) => {
      const record = new Uint8Array(46 + name.length);
      const view = new DataView(record.buffer);
      view.setUint32(0, CENTRAL_HEADER, true);
      view.setUint16(4, MADE_BY_DOS, true);
      record.set(common, 6);
      // Comment length, disk number and internal attributes stay zero.
      view.setUint32(38, directory ? DIRECTORY_ATTRIBUTE : 0, true);
      view.setUint32(42, offset, true);
      record.set(name, 46);
      return record;
    });
    const size = records.reduce((sum, record) => sum + record.length, 0);
    const end = new Uint8Array(22);
    const view = new DataView(end.buffer);
    view.setUint32(0, END_OF_DIRECTORY, true);
    view.setUint16(8, records.length, true);
    view.setUint16(10, records.length, true);
    view.setUint32(12, size, true);
    view.setUint32(16, start, true);
    if (records.length > 0xffff || start + size > LIMIT) throw new Error("The archive is too large.");
    const tail = new Uint8Array(size + end.length);
    let at = 0;
    for (const record of records) (tail.set(record, at), (at += record.length));
    tail.set(end, at);
    await this.write(tail);
  }

  private async entry(name: string, pieces: readonly Uint8Array[], date: Date, directory: boolean, crc?: number): Promise<void> {
    const encoded = new TextEncoder().encode(name);
    const ascii = encoded.length === name.length;
    const size = pieces.reduce((sum, piece) => sum + piece.length, 0);
    if (this.offset + 30 + encoded.length + size > LIMIT) throw new Error("The archive is too large.");
    const common = commonHeader(encoded, ascii, date, size === 0 ? 0 : (crc ?? crc32(pieces)), size);
    const header = new Uint8Array(30 + encoded.length);
    new DataView(header.buffer).setUint32(0, LOCAL_HEADER, true);
    header.set(common, 4);
    header.set(encoded, 30);
    this.written.push({ name: encoded, common, offset: this.offset, directory });
    await this.write(header);
    for (const piece of pieces) if (piece.length > 0) await this.write(piece);
  }

  private async write(bytes: Uint8Array): Promise<void> {
    this.offset += bytes.length;
    await this.sink(bytes);
  }
}
