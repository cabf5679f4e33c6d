import { isDesktopShell, openFileStream, saveDialog, writeFile, type FileStream } from "./host";

const TYPES = ["zip", "json", "jpeg", "jpg"] as const;

// The save dialog's filter for a file name: the first matching ending, else PNG.
export function saveFilterFor(fileName: string): { name: string; extensions: string[] } {
  const lower = fileName.toLowerCase();
  const type = TYPES.find((ending) => lower.endsWith(`.${ending}`)) ?? "png";
  return { name: type.toUpperCase(), extensions: [type] };
}

export interface DownloadEnvironment {
  createObjectURL(blob: Blob): string;
  revokeObjectURL(url: string): void;
  click(href: string, fileName: string): void;
  later(fn: () => void, ms: number): void;
}

const browserEnvironment: DownloadEnvironment = {
  createObjectURL: (blob) => URL.createObjectURL(blob),
  revokeObjectURL: (url) => URL.revokeObjectURL(url),
  click(href, fileName) {
    const link = document.createElement("a");
    link.href = href;
    link.download = fileName;
    link.click();
  },
  later: (fn, ms) => void setTimeout(fn, ms),
};

// The one way every export leaves the interface: the native save dialog, titled with what it
// saves, and a file write inside the desktop shell, a browser download elsewhere. A cancelled
// dialog is not a failure.
export async function saveOrDownload(
  blob: Blob,
  fileName: string,
  title: string,
  environment: DownloadEnvironment = browserEnvironment,
): Promise<void> {
  if (isDesktopShell()) {
    const path = await saveDialog({ title, defaultPath: fileName, filters: [saveFilterFor(fileName)] });
    if (!path) return;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    await writeFile(path, bytes);
    return;
  }
  const url = environment.createObjectURL(blob);
  environment.click(url, fileName);
  environment.later(() => environment.revokeObjectURL(url), 1000);
}

/**
 * Where a file goes while it is being made. `close` completes it; `abort` leaves nothing behind.
 * A sink keeps no reference to the bytes given to `write` once its promise resolves: the caller
 * may then reuse them or let them go.
 */
export interface PartSink {
  write(bytes: Uint8Array): Promise<void>;
  close(): Promise<void>;
  abort(): Promise<void>;
}

/** How much a sink gathers before it hands a part to the host. */
export const PART_BYTES = 4 * 1024 * 1024;

// Copies writes into parts of PART_BYTES and sends each while the next is being filled: at most
// one part is on its way, and the two parts take turns, so the page holds two parts beside its
// own work however large the file. A failed part fails the next write or the close; the host has
// then removed what it had.
function streamSink(stream: FileStream): PartSink {
  let part: Uint8Array | null = null;
  let filled = 0;
  // The part sent before, back once the host has it.
  let spare: Uint8Array | null = null;
  let sending: Promise<void> = Promise.resolve();
  let failure: { error: unknown } | null = null;
  const send = () => {
    if (filled === 0) return;
    const full = part!;
    const length = filled;
    part = spare;
    spare = null;
    filled = 0;
    sending = stream.append(full.subarray(0, length)).then(
      () => void (spare = full),
      (error: unknown) => void (failure ??= { error }),
    );
  };
  const settle = async () => {
    await sending;
    if (failure) throw failure.error;
  };
  return {
    async write(bytes) {
      if (failure) throw failure.error;
      for (let at = 0; at < bytes.length;) {
        part ??= new Uint8Array(PART_BYTES);
        const count = Math.min(bytes.length - at, PART_BYTES - filled);
        part.set(bytes.subarray(at, at + count), filled);
        filled += count;
        at += count;
        if (filled < PART_BYTES) continue;
        await settle();
        send();
      }
    },
    async close() {
      await settle();
      send();
      await settle();
      part = spare = null;
      await stream.commit();
    },
    async abort() {
      part = spare = null;
      filled = 0;
      await sending;
      await stream.abort().catch(() => undefined);
    },
  };
}

// Outside the shell the parts become one file object, downloaded when it is whole.
function downloadSink(fileName: string, type: string, environment: DownloadEnvironment): PartSink {
  let parts: Blob[] = [];
  return {
    write: async (bytes) => void parts.push(new Blob([bytes as Uint8Array<ArrayBuffer>])),
    async close() {
      const url = environment.createObjectURL(new Blob(parts, { type }));
      parts = [];
      environment.click(url, fileName);
      environment.later(() => environment.revokeObjectURL(url), 1000);
    },
    abort: async () => void (parts = []),
  };
}

/**
 * The streamed form of `saveOrDownload`, for a large file made piece by piece: inside the shell
 * the save dialog first, then the pieces go to the chosen path as they are made; elsewhere a
 * download once the file is whole. Null when the dialog is cancelled.
 */
export async function saveInParts(
  fileName: string,
  type: string,
  title: string,
  environment: DownloadEnvironment = browserEnvironment,
): Promise<PartSink | null> {
  if (!isDesktopShell()) return downloadSink(fileName, type, environment);
  const path = await saveDialog({ title, defaultPath: fileName, filters: [saveFilterFor(fileName)] });
  if (!path) return null;
  return streamSink(await openFileStream(path));
}
