import { describe, expect, it } from "vitest";
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { freshFolder, PRODUCT_BINARY, WINDOWS_TOOL } from "./harness";

function windowsTitled(title: string): number {
  return Number(execFileSync(WINDOWS_TOOL, ["count", title], { encoding: "utf8" }).trim());
}

function exitOf(child: ChildProcess): Promise<number | null> {
  return new Promise((done) => (child.exitCode !== null ? done(child.exitCode) : child.once("exit", (code) => done(code))));
}

// The bound is the harness's: on a busy machine a window may take over a minute to appear.
async function until(check: () => boolean, timeoutMs = 120000): Promise<boolean> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((done) => setTimeout(done, 100));
  }
  return false;
}

describe("the product binary", () => {
  it("opens one titled window per data folder, hands a second start on the same folder to it, and exits 0 when its window closes", async () => {
    const env = { ...process.env, XDG_DATA_HOME: freshFolder("product") };
    // Windows of earlier tests may still be closing; start from none.
    expect(await until(() => windowsTitled("Quillary") === 0)).toBe(true);
    const first = spawn(PRODUCT_BINARY, ["--ignored", "argument"], { env, stdio: "ignore" });
    expect(await until(() => windowsTitled("Quillary") === 1)).toBe(true);
    // The same folder: the first window comes forward and the second start ends at once.
    expect(await exitOf(spawn(PRODUCT_BINARY, [], { env, stdio: "ignore" }))).toBe(0);
    expect(windowsTitled("Quillary")).toBe(1);
    // Another folder: a program of its own.
    const other = spawn(PRODUCT_BINARY, [], { env: { ...env, XDG_DATA_HOME: freshFolder("product-other") }, stdio: "ignore" });
    expect(await until(() => windowsTitled("Quillary") === 2)).toBe(true);

    execFileSync(WINDOWS_TOOL, ["close", "Quillary"]);
    expect(await exitOf(first)).toBe(0);
    expect(await exitOf(other)).toBe(0);
  });

  it("without a display says so and exits 101", async () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const child = spawn(PRODUCT_BINARY, [], { env, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout?.on("data", (chunk) => (output += String(chunk)));
    child.stderr?.on("data", (chunk) => (output += String(chunk)));
    expect(await exitOf(child)).toBe(101);
    expect(output).toContain("Failed to initialize gtk backend!");
  });
});
