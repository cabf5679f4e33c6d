// Reads a ZIP file's central directory the way an unpacker does, so that tests check the bytes
// the writer produced: names in order, method, the system that made each entry, its external
// attributes, its DOS time and (for stored entries) its content.

export interface ZipEntry {
  name: string;
  method: number;
  /** The high byte of "version made by": 0 for DOS, 3 for UNIX. */
  madeBy: number;
  externalAttributes: number;
  /** The DOS date and time as a local Date. */
  modified: Date;
  crc32: number;
  data: Uint8Array;
}

export function zipEntries(file: Uint8Array): ZipEntry[] {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  let end = file.length - 22;
  while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end--;
  if (end < 0) throw new Error("no end of central directory");
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const entries: ZipEntry[] = [];
  for (let i = 0; i < count; i++) {
    if (view.getUint32(at, true) !== 0x02014b50) throw new Error(`no central header at ${at}`);
    const time = view.getUint16(at + 12, true);
    const date = view.getUint16(at + 14, true);
    const size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const localData = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    entries.push({
      name: new TextDecoder().decode(file.subarray(at + 46, at + 46 + nameLength)),
      method: view.getUint16(at + 10, true),
      madeBy: view.getUint8(at + 5),
      externalAttributes: view.getUint32(at + 38, true),
      modified: new Date(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2),
      crc32: view.getUint32(at + 16, true),
      data: file.subarray(localData, localData + size),
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}
