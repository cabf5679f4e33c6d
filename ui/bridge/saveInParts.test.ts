import { afterEach, describe, expect, it, vi } from "vitest";
import { PART_BYTES, saveInParts, type DownloadEnvironment } from "./saveOrDownload";

type Call = { name: string; bytes: number; headers: Record<string, string>; content: Uint8Array | null };

// The options of the last save dialog.
let dialog: unknown;

// A stand-in for the shell: the save dialog answers `chosen`; the streamed write records each
// step, and fails the step named in `failAt`.
function installShell(chosen: string | null, failAt?: string) {
  const calls: Call[] = [];
  const invoke = vi.fn(async (name: string, args: unknown, options?: { headers?: Record<string, string> }) => {
    if (name === "plugin:dialog|save") {
      dialog = args;
      return chosen;
    }
    const headers = options?.headers ?? {};
    calls.push({
      name,
      bytes: args instanceof Uint8Array ? args.length : -1,
      headers,
      content: args instanceof Uint8Array ? args.slice() : null,
    });
    if (headers.stream === failAt) throw `Could not write ${chosen}: No space left on device`;
    return headers.stream === "open" ? 7 : null;
  });
  vi.stubGlobal("window", { __QUILLARY_SHELL__: true, __quillary: { invoke } });
  return calls;
}

afterEach(() => vi.unstubAllGlobals());

const steps = (calls: Call[]) => calls.map((call) => `${call.headers.stream} ${call.bytes}`);

describe("saveInParts inside the shell", () => {
  it("sends the file in parts of the set size to the chosen path and commits it", async () => {
    const calls = installShell("/tmp/out folder/a.zip");
    const sink = (await saveInParts("a.zip", "application/zip", "Save store package"))!;
    const half = new Uint8Array(PART_BYTES / 2);
    for (let i = 0; i < 5; i++) await sink.write(half);
    await sink.write(new Uint8Array(10));
    await sink.close();
    expect(dialog).toEqual({
      options: { title: "Save store package", defaultPath: "a.zip", filters: [{ name: "ZIP", extensions: ["zip"] }] },
    });
    expect(calls[0]!.headers).toEqual({ options: "", stream: "open", path: "%2Ftmp%2Fout%20folder%2Fa.zip" });
    expect(calls.every((call) => call.name === "plugin:fs|write_file")).toBe(true);
    expect(calls.slice(1).every((call) => call.headers.id === "7")).toBe(true);
    expect(steps(calls)).toEqual(["open 0", `append ${PART_BYTES}`, `append ${PART_BYTES}`, `append ${PART_BYTES / 2 + 10}`, "commit 0"]);
  });

  it("holds none of the caller's bytes once a write is done, and sends each part as it was filled", async () => {
    const calls = installShell("/tmp/a.zip");
    const sink = (await saveInParts("a.zip", "application/zip", "Save store package"))!;
    const half = PART_BYTES / 2;
    // One array, written five times with a new value each time: three parts, the third filled
    // in the first part's memory once the host has the first.
    const bytes = new Uint8Array(half + 1);
    for (let value = 1; value <= 5; value++) await sink.write(bytes.fill(value));
    bytes.fill(0);
    await sink.close();
    const runs = (content: Uint8Array | null) => {
      const found: [number, number][] = [];
      for (const byte of content!) found.at(-1)?.[0] === byte ? found.at(-1)![1]++ : found.push([byte, 1]);
      return found;
    };
    expect(calls.filter((call) => call.headers.stream === "append").map((call) => runs(call.content))).toEqual([
      [
        [1, half + 1],
        [2, half - 1],
      ],
      [
        [2, 2],
        [3, half + 1],
        [4, half - 3],
      ],
      [
        [4, 4],
        [5, half + 1],
      ],
    ]);
  });

  it("gives nothing and opens no file when the dialog is cancelled", async () => {
    const calls = installShell(null);
    expect(await saveInParts("a.zip", "application/zip", "Save store package")).toBeNull();
    expect(calls).toEqual([]);
  });

  it("fails the next write with the host's sentence when a part fails, and abandons the file", async () => {
    const calls = installShell("/tmp/a.zip", "append");
    const sink = (await saveInParts("a.zip", "application/zip", "Save store package"))!;
    await sink.write(new Uint8Array(PART_BYTES));
    await expect(sink.write(new Uint8Array(PART_BYTES))).rejects.toBe("Could not write /tmp/a.zip: No space left on device");
    await sink.abort();
    expect(steps(calls)).toEqual(["open 0", `append ${PART_BYTES}`, "abort 0"]);
  });
});

describe("saveInParts outside the shell", () => {
  it("downloads the parts as one file once it is whole, and nothing when abandoned", async () => {
    vi.stubGlobal("window", {});
    const files: Blob[] = [];
    const environment: DownloadEnvironment = {
      createObjectURL: (blob) => (files.push(blob), `blob:${files.length}`),
      revokeObjectURL: () => undefined,
      click: () => undefined,
      later: () => undefined,
    };
    const abandoned = (await saveInParts("a.zip", "application/zip", "Save store package", environment))!;
    await abandoned.write(new Uint8Array([9]));
    await abandoned.abort();
    const sink = (await saveInParts("a.zip", "application/zip", "Save store package", environment))!;
    await sink.write(new Uint8Array([1, 2]));
    await sink.write(new Uint8Array([3]));
    await sink.close();
    expect(files).toHaveLength(1);
    expect(files[0]!.type).toBe("application/zip");
    expect([...new Uint8Array(await files[0]!.arrayBuffer())]).toEqual([1, 2, 3]);
  });
});
