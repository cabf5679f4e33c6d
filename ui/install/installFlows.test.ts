import { describe, expect, it } from "vitest";
import type { ApplyPreview } from "../bridge";
import { createInstallFlows, type InstallHost } from "./installFlows";
import { initialInstallPanelState, installPanelReducer, type InstallPanelState } from "./installPanelState";

const preview: ApplyPreview = {
  archiveSha256: "ab".repeat(32),
  projectKind: "flutter",
  files: [
    {
      source: "android/mipmap-hdpi/ic_launcher.png",
      target: "android/app/src/main/res/mipmap-hdpi/ic_launcher.png",
      size: 1536,
      existing: true,
      existingSha256: "cd".repeat(32),
    },
    {
      source: "ios/AppIcon-1024.png",
      target: "ios/Runner/Assets.xcassets/AppIcon.appiconset/AppIcon-1024.png",
      size: 0,
      existing: false,
      existingSha256: null,
    },
  ],
  skipped: ["README.txt"],
};

type Answer = { value: unknown } | { reject: unknown };

// A panel over a scripted host: each call takes the next answer; every call is logged.
function panel(answers: Answer[], start: Partial<InstallPanelState> = {}) {
  let state: InstallPanelState = { ...initialInstallPanelState, ...start };
  const calls: [string, unknown][] = [];
  const answer = (name: string, args: unknown) => {
    calls.push([name, args]);
    const next = answers.shift();
    if (!next) throw new Error(`unexpected call ${name}`);
    return "reject" in next ? Promise.reject(next.reject) : Promise.resolve(next.value);
  };
  const host: InstallHost = {
    openDialog: (options) => answer("open", options),
    previewExport: (args) => answer("preview_export", args) as Promise<ApplyPreview>,
    applyExport: (request) => answer("apply_export", request) as Promise<string>,
    undoLastApply: () => answer("undo_last_apply", undefined),
  };
  const flows = createInstallFlows(
    host,
    () => state,
    (event) => (state = installPanelReducer(state, event)),
  );
  return { flows, calls, state: () => state };
}

const previewed = { archivePath: "/tmp/a.zip", projectPath: "/p", preview, confirmed: true };
const applied = { archivePath: "/tmp/a.zip", projectPath: "/p", transaction: "41-17", error: "old" };

describe("selecting", () => {
  it("opens the package dialog, then the folder dialog, then previews the two paths", async () => {
    const { flows, calls, state } = panel([{ value: "/tmp/a.zip" }, { value: "/home/u/app" }, { value: preview }]);
    await flows.select();
    expect(calls).toEqual([
      ["open", { multiple: false, title: "Open asset package", filters: [{ name: "Asset package", extensions: ["zip"] }] }],
      ["open", { directory: true, multiple: false, title: "Select the app’s root folder" }],
      ["preview_export", { archivePath: "/tmp/a.zip", projectPath: "/home/u/app" }],
    ]);
    expect(state()).toEqual({ ...initialInstallPanelState, archivePath: "/tmp/a.zip", projectPath: "/home/u/app", preview });
  });

  it.each([
    ["a cancelled package dialog", [{ value: null }]],
    ["an empty answer", [{ value: "" }]],
    ["a list of paths", [{ value: ["/a.zip", "/b.zip"] }]],
    ["a cancelled folder dialog", [{ value: "/a.zip" }, { value: null }]],
    ["a folder dialog answering a number", [{ value: "/a.zip" }, { value: 7 }]],
  ])("ends silently on %s, leaving the panel empty after a preview or a success", async (_, answers) => {
    for (const start of [previewed, applied]) {
      const { flows, calls, state } = panel([...answers], { ...start, error: "old" });
      await flows.select();
      expect(calls.map(([name]) => name)).not.toContain("preview_export");
      expect(state()).toMatchObject({ preview: null, transaction: "", error: "", confirmed: false, busy: false });
    }
  });

  it("shows a failed preview and a failed dialog as the error, translated through the host table", async () => {
    const host = panel([{ value: "/a.zip" }, { value: "/p" }, { reject: "The ZIP has no files that fit this project." }]);
    await host.flows.select();
    expect(host.state()).toMatchObject({ preview: null, busy: false, error: "The ZIP has no files that fit this project." });

    const plain = panel([{ reject: new TypeError("no shell") }], applied);
    await plain.flows.select();
    expect(plain.state()).toMatchObject({ error: "no shell", transaction: "", busy: false });
  });

  it("starts one selection for a double click, even while the dialogs run", async () => {
    const { flows, calls } = panel([{ value: "/a.zip" }, { value: "/p" }, { value: preview }]);
    await Promise.all([flows.select(), flows.select()]);
    expect(calls.map(([name]) => name)).toEqual(["open", "open", "preview_export"]);
  });
});

describe("applying", () => {
  it("sends the remembered paths and the preview's files as received, then shows only the success", async () => {
    const files = [{ ...preview.files[0]!, mode: "0644" }];
    const { flows, calls, state } = panel([{ value: "41-17" }], { ...previewed, preview: { ...preview, files } });
    await flows.apply();
    const request = calls[0]![1] as { files: unknown };
    expect(calls[0]).toEqual([
      "apply_export",
      { archivePath: "/tmp/a.zip", projectPath: "/p", archiveSha256: preview.archiveSha256, files },
    ]);
    expect(request.files).toBe(files);
    expect(state()).toMatchObject({ preview: null, confirmed: false, transaction: "41-17", error: "", busy: false });
  });

  it("keeps the preview and the tick when the apply fails", async () => {
    const { flows, state } = panel([{ reject: "The ZIP or the targets changed after the preview. Make a new preview." }], previewed);
    await flows.apply();
    expect(state()).toMatchObject({ preview, confirmed: true, transaction: "", busy: false });
    expect(state().error).toBe("The ZIP or the targets changed after the preview. Make a new preview.");
  });

  it("sends nothing without the tick, and one command for a double click", async () => {
    const unticked = panel([], { ...previewed, confirmed: false });
    await unticked.flows.apply();
    expect(unticked.calls).toEqual([]);

    const twice = panel([{ value: "41-17" }], previewed);
    await Promise.all([twice.flows.apply(), twice.flows.apply()]);
    expect(twice.calls.map(([name]) => name)).toEqual(["apply_export"]);
  });

  it("cancels without a word to the host", () => {
    const { flows, calls, state } = panel([], previewed);
    flows.cancel();
    expect(calls).toEqual([]);
    expect(state()).toMatchObject({ preview: null, confirmed: false });
  });
});

describe("undoing", () => {
  it("clears the success section when the undo succeeds and keeps it when it fails", async () => {
    const done = panel([{ value: null }], applied);
    await done.flows.undo();
    expect(done.calls).toEqual([["undo_last_apply", undefined]]);
    expect(done.state()).toMatchObject({ transaction: "", undone: true, error: "", busy: false });
    expect(installPanelReducer(done.state(), { type: "selectionStarted" }).undone).toBe(false);

    const failed = panel([{ reject: "No such file or directory (os error 2)" }], applied);
    await failed.flows.undo();
    expect(failed.state()).toMatchObject({
      transaction: "41-17",
      undone: false,
      error: "No such file or directory (os error 2)",
      busy: false,
    });
  });

  it("starts one undo for a double click", async () => {
    const { flows, calls } = panel([{ value: null }], applied);
    await Promise.all([flows.undo(), flows.undo()]);
    expect(calls).toHaveLength(1);
  });
});

describe("the reducer", () => {
  it("sets busy while a command runs and clears the old error when it starts", () => {
    const withError = { ...initialInstallPanelState, ...previewed, error: "old" };
    for (const type of ["applyStarted", "undoStarted"] as const) {
      expect(installPanelReducer(withError, { type })).toMatchObject({ busy: true, error: "" });
    }
    expect(installPanelReducer(withError, { type: "previewRequested", archivePath: "/b.zip", projectPath: "/q" })).toMatchObject({
      busy: true,
      archivePath: "/b.zip",
      projectPath: "/q",
    });
  });

  it("ticks the box only while a preview is shown", () => {
    expect(installPanelReducer(initialInstallPanelState, { type: "confirmed", confirmed: true })).toBe(initialInstallPanelState);
  });
});
