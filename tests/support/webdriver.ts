import { spawn, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";

// A small W3C WebDriver client for WebKitWebDriver: one driver process per session.

export interface DrivenPage {
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T>;
  navigate(url: string): Promise<void>;
  // Scripts run in the page's child frame number `index` from now on, or in the top-level page again for null.
  switchToFrame(index: number | null): Promise<void>;
  /** Sets the window's outer size in CSS pixels. */
  resize(width: number, height: number): Promise<void>;
  screenshot(): Promise<Buffer>;
  /** Presses each key in turn as the user would (WebDriver key codes such as "\uE00C" for Escape). */
  pressKeys(keys: string[]): Promise<void>;
  /** Performs W3C input actions (keys, pointer moves) as the platform's own input events. */
  actions(sources: unknown[]): Promise<void>;
  close(): Promise<void>;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

async function waitForDriver(base: string, driver: ChildProcess): Promise<void> {
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driver.exitCode}`);
    try {
      const response = await fetch(`${base}/status`);
      if (response.ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error("WebKitWebDriver did not start");
}

async function command<T>(base: string, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok) throw new Error(`${method} ${path}: ${payload.value.error}: ${payload.value.message}`);
  return payload.value;
}

// Starts WebKitWebDriver and one session on `binary`, which it launches with --automation
// under this process's display.
export const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// WebKitWebDriver ends a script after 30 s unless the session sets its own limit: a session may
// ask for one that fits its work, and the benchmarks' runner sets one for all of its sessions
// (QUILLARY_SCRIPT_TIMEOUT_MS), since a busy machine stretches their longest steps well past it.
export interface SessionOptions {
  scriptTimeoutMs?: number;
}

export async function startSession(binary: string, env: NodeJS.ProcessEnv, options: SessionOptions = {}): Promise<DrivenPage> {
  const scriptTimeoutMs = options.scriptTimeoutMs ?? (Number(env.QUILLARY_SCRIPT_TIMEOUT_MS) || undefined);
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "ignore", "pipe"] });
  let driverErrors = "";
  driver.stderr?.on("data", (chunk) => (driverErrors += String(chunk)));
  const base = `http://127.0.0.1:${port}`;
  await waitForDriver(base, driver);
  let session: { sessionId: string };
  try {
    session = await command<{ sessionId: string }>(base, "POST", "/session", {
      // A script may run for minutes on a busy machine (a large export): the driver's default
      // of 30 s is too tight for that.
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation"] }, timeouts: { script: 180000 } },
      },
    });
  } catch (error) {
    driver.kill("SIGKILL");
    throw new Error(`${(error as Error).message}\n${driverErrors}`);
  }
  const at = `/session/${session.sessionId}`;
  if (scriptTimeoutMs !== undefined) await command(base, "POST", `${at}/timeouts`, { script: scriptTimeoutMs });
  let closed = false;
  const page: DrivenPage = {
    execute: (script, ...args) => command(base, "POST", `${at}/execute/sync`, { script, args }),
    executeAsync: (script, ...args) => command(base, "POST", `${at}/execute/async`, { script, args }),
    navigate: async (url) => void (await command(base, "POST", `${at}/url`, { url })),
    switchToFrame: async (index) => void (await command(base, "POST", `${at}/frame`, { id: index })),
    resize: async (width, height) => void (await command(base, "POST", `${at}/window/rect`, { width, height })),
    screenshot: async () => Buffer.from(await command<string>(base, "GET", `${at}/screenshot`), "base64"),
    async pressKeys(keys) {
      const actions = keys.flatMap((value) => [
        { type: "keyDown", value },
        { type: "keyUp", value },
      ]);
      await command(base, "POST", `${at}/actions`, { actions: [{ type: "key", id: "keyboard", actions }] });
    },
    actions: async (sources) => void (await command(base, "POST", `${at}/actions`, { actions: sources })),
    async close() {
      if (closed) return;
      closed = true;
      try {
        await command(base, "DELETE", at);
      } catch {
        // The browser may already be gone.
      }
      driver.kill("SIGTERM");
      await new Promise((done) => {
        if (driver.exitCode !== null) done(null);
        else driver.once("exit", done);
      });
    },
  };
  return page;
}
