import { describe, expect, it } from "vitest";
import { spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const SCRIPT = join(__dirname, "ensure-node.sh");
const ARCH = process.arch === "arm64" ? "arm64" : "x64";

function tool(folder: string, name: string, body: string): void {
  writeFileSync(join(folder, name), `#!/bin/sh\n${body}\n`);
  chmodSync(join(folder, name), 0o755);
}

// A fake `node` of the given version and a fake `npm` that records what it is asked for and
// installs a fake binary package that reports `installs` (or fails when that is null).
function run(system: string, installs: string | null) {
  const root = mkdtempSync(join(tmpdir(), "quillary-node-"));
  const fakes = join(root, "fakes");
  const target = join(root, "project-node");
  const record = join(root, "npm-calls");
  mkdirSync(fakes);
  tool(fakes, "node", `echo ${system}`);
  tool(
    fakes,
    "npm",
    [
      `echo "$@" >> ${record}`,
      installs === null ? "exit 1" : "",
      `bin="${target}/node_modules/node-linux-${ARCH}/bin"`,
      `mkdir -p "$bin" && printf '#!/bin/sh\\necho ${installs}\\n' > "$bin/node" && chmod +x "$bin/node"`,
    ].join("\n"),
  );
  const result = spawnSync("bash", [SCRIPT], {
    encoding: "utf8",
    env: { PATH: `${fakes}:/usr/bin:/bin`, QUILLARY_NODE_DIR: target },
  });
  const calls = existsSync(record) ? readFileSync(record, "utf8") : "";
  const installed = join(target, "bin", "node");
  const version = existsSync(installed) ? spawnSync(installed, ["--version"], { encoding: "utf8" }).stdout.trim() : null;
  return { status: result.status, stderr: result.stderr, calls, version };
}

describe("ensure-node.sh", () => {
  it("installs a current Node.js into the project when the system's is 18", () => {
    const outcome = run("v18.19.0", "v22.5.1");
    expect(outcome.status).toBe(0);
    expect(outcome.calls).toContain(`node-linux-${ARCH}@22`);
    expect(outcome.calls).toContain("--prefix");
    expect(outcome.version).toBe("v22.5.1");
  });

  it("leaves a system Node.js of 20 or newer alone", () => {
    const outcome = run("v20.11.1", "v22.5.1");
    expect(outcome).toMatchObject({ status: 0, calls: "", version: null });
  });

  it.each([
    ["the download fails", "v18.19.0", null, "could not be installed"],
    ["the installed one is still too old", "v18.19.0", "v19.0.0", "Node.js 20 or newer is needed (found v19.0.0)"],
  ])("stops with a clear message when %s", (_case, system, installs, message) => {
    const outcome = run(system, installs);
    expect(outcome.status).toBe(1);
    expect(outcome.stderr).toContain(message);
  });
});
