import { afterEach, describe, expect, it, vi } from "vitest";
import { invokeHost } from "./host";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("invokeHost", () => {
  it("passes the argument record and the options unchanged, and {} for a command without arguments", async () => {
    const invoke = vi.fn(async () => null);
    vi.stubGlobal("window", { __QUILLARY_SHELL__: true, __quillary: { invoke } });
    await invokeHost("undo_last_apply");
    await invokeHost("preview_export", { archivePath: "/a.zip", projectPath: "/app" }, { headers: { x: "1" } });
    expect(invoke.mock.calls).toEqual([
      ["undo_last_apply", {}, undefined],
      ["preview_export", { archivePath: "/a.zip", projectPath: "/app" }, { headers: { x: "1" } }],
    ]);
  });

  it("lets the compiler check names, arguments and results", () => {
    // Never run: the type check of the build fails when any of these lines compiles.
    const unchecked = async () => {
      // @ts-expect-error a command the host does not have
      await invokeHost("ai_statuz");
      // @ts-expect-error a required argument left out
      await invokeHost("preview_export", { archivePath: "/a.zip" });
      // @ts-expect-error a command with arguments called without them
      await invokeHost("apply_export");
      // @ts-expect-error the apply resolves with the transaction id, a text
      const id: number = await invokeHost("apply_export", { request: { archivePath: "", projectPath: "", archiveSha256: "", files: [] } });
      return id;
    };
    expect(typeof unchecked).toBe("function");
  });
});
