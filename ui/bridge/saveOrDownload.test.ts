import { afterEach, describe, expect, it, vi } from "vitest";
import { invokeHost, isDesktopShell, openDialog } from "./host";
import { saveOrDownload, type DownloadEnvironment } from "./saveOrDownload";

type Call = { name: string; args: unknown; options?: unknown };

// A stand-in for the shell's page-side interface: answers the save dialog with `chosen`.
function installShell(chosen: string | null) {
  const calls: Call[] = [];
  const invoke = vi.fn(async (name: string, args: unknown, options?: unknown) => {
    calls.push({ name, args, options });
    return name === "plugin:dialog|save" ? chosen : null;
  });
  vi.stubGlobal("window", { __QUILLARY_SHELL__: true, __quillary: { invoke } });
  return calls;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("saveOrDownload inside the shell", () => {
  it.each([
    ["Shot.JPG", "JPG", "jpg"],
    ["photo.jpeg", "JPEG", "jpeg"],
    ["assets-da-loja.zip", "ZIP", "zip"],
    ["bundle.json.zip", "ZIP", "zip"],
    ["project.corvane.json", "JSON", "json"],
    ["notes.txt", "PNG", "png"],
    ["noextension", "PNG", "png"],
  ])("offers %s under the filter %s", async (fileName, filterName, extension) => {
    const calls = installShell("/tmp/out");
    await saveOrDownload(new Blob([new Uint8Array([1, 2, 3])]), fileName, "Save image");
    expect(calls[0]).toEqual({
      name: "plugin:dialog|save",
      args: { options: { title: "Save image", defaultPath: fileName, filters: [{ name: filterName, extensions: [extension] }] } },
      options: undefined,
    });
    expect(calls[1]?.name).toBe("plugin:fs|write_file");
    expect(calls[1]?.args).toEqual(new Uint8Array([1, 2, 3]));
    expect(calls[1]?.options).toEqual({ headers: { path: "%2Ftmp%2Fout", options: "" } });
  });

  it("writes nothing when the dialog is cancelled", async () => {
    const calls = installShell(null);
    await expect(saveOrDownload(new Blob(["x"]), "a.png", "Save image")).resolves.toBeUndefined();
    expect(calls.map((call) => call.name)).toEqual(["plugin:dialog|save"]);
  });

  it("rejects with the write service's text when the write fails", async () => {
    const invoke = vi.fn(async (name: string) => {
      if (name === "plugin:fs|write_file") throw "Could not write /ro/a.png: Read-only file system";
      return "/ro/a.png";
    });
    vi.stubGlobal("window", { __QUILLARY_SHELL__: true, __quillary: { invoke } });
    await expect(saveOrDownload(new Blob(["x"]), "a.png", "Save image")).rejects.toBe("Could not write /ro/a.png: Read-only file system");
  });
});

describe("outside the shell", () => {
  it("downloads under the given name and revokes the address a second later", async () => {
    vi.stubGlobal("window", {});
    const events: string[] = [];
    let revoke: (() => void) | undefined;
    const environment: DownloadEnvironment = {
      createObjectURL: () => "blob:one",
      revokeObjectURL: (url) => events.push(`revoke ${url}`),
      click: (href, name) => events.push(`click ${href} ${name}`),
      later: (fn, ms) => {
        events.push(`later ${ms}`);
        revoke = fn;
      },
    };
    await saveOrDownload(new Blob(["x"]), "Banner-01-en.PNG", "Save image", environment);
    expect(events).toEqual(["click blob:one Banner-01-en.PNG", "later 1000"]);
    revoke?.();
    expect(events.at(-1)).toBe("revoke blob:one");
  });

  it("has no shell: host calls reject with the engine's error", async () => {
    vi.stubGlobal("window", {});
    expect(isDesktopShell()).toBe(false);
    await expect(invokeHost("ai_status")).rejects.toBeInstanceOf(TypeError);
    await expect(openDialog({ directory: true })).rejects.toBeInstanceOf(TypeError);
  });
});
