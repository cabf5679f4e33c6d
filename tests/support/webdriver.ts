import { spawn, type ChildProcess } from "node:child_process";
import { readdirSync } from "node:fs";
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
  /** Presses each key in turn as the user would (WebDriver key codes such as "\uE00C" for Escape). */
  pressKeys(keys: string[]): Promise<void>;
  /** Performs W3C input actions (keys, pointer moves) as the platform's own input events. */
  actions(sources: unknown[]): Promise<void>;
  close(): Promise<void>;
}

export async function freePort(): Promise<number> {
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

async function command<T>(base: string, method: string, path: string, body?: unknown, signal?: AbortSignal): Promise<T> {
  const response = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal,
  });
  const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok) throw new Error(`${method} ${path}: ${payload.value.error}: ${payload.value.message}`);
  return payload.value;
}

// Starts WebKitWebDriver and one session on `binary`, which it launches with --automation
// under this process's display.
export const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

/**
 * The environment that has a reference browser paint as the app does: without a GPU render node
 * the app has the engine paint on the CPU, where a canvas draws on the page's own thread.
 */
export function paintingLikeTheApp(): NodeJS.ProcessEnv {
  try {
    if (readdirSync("/dev/dri").some((name) => name.startsWith("renderD"))) return {};
  } catch {
    // No render nodes at all.
  }
  return { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" };
}

// WebKitWebDriver ends a script after 30 s unless the session sets its own limit: a session may
// ask for one that fits its work, and the benchmarks' runner sets one for all of its sessions
// (QUILLARY_SCRIPT_TIMEOUT_MS), since a busy machine stretches their longest steps well past it.
export interface SessionOptions {
  scriptTimeoutMs?: number;
}

// What a browser prints when it could not open its display: it never connects, and the driver
// would wait for it until the client gave up on the request (five minutes).
const NO_DISPLAY = /cannot open display|Failed to initialize gtk backend/i;

// One driver with one session on `binary`: the session, or why there is none. `gone` is true when
// the browser could not open its display, which a later attempt may well find open again.
// The browser is either a binary that the driver starts, or one already running whose remote
// inspector listens at `target` (host:port).
type Browser = { binary: string } | { target: string };

async function openSession(
  browser: Browser,
  env: NodeJS.ProcessEnv,
): Promise<{ driver: ChildProcess; base: string; sessionId: string } | { gone: boolean; error: Error }> {
  const port = await freePort();
  const driverArgs = "target" in browser ? [`--port=${port}`, `--target=${browser.target}`] : [`--port=${port}`];
  const browserOptions = "binary" in browser ? { binary: browser.binary, args: ["--automation"] } : {};
  const driver = spawn("WebKitWebDriver", driverArgs, { env, stdio: ["ignore", "ignore", "pipe"] });
  let driverErrors = "";
  const abort = new AbortController();
  driver.stderr?.on("data", (chunk) => {
    driverErrors += String(chunk);
    if (NO_DISPLAY.test(driverErrors)) abort.abort();
  });
  const base = `http://127.0.0.1:${port}`;
  try {
    await waitForDriver(base, driver);
    const session = await command<{ sessionId: string }>(
      base,
      "POST",
      "/session",
      {
        // A script may run for minutes on a busy machine (a large export): the driver's default
        // of 30 s is too tight for that.
        capabilities: {
          alwaysMatch: { "webkitgtk:browserOptions": browserOptions, timeouts: { script: 180000 } },
        },
      },
      abort.signal,
    );
    return { driver, base, sessionId: session.sessionId };
  } catch (error) {
    driver.kill("SIGKILL");
    return { gone: abort.signal.aborted, error: new Error(`${(error as Error).message}\n${driverErrors}`) };
  }
}

export async function startSession(binary: string, env: NodeJS.ProcessEnv, options: SessionOptions = {}): Promise<DrivenPage> {
  // A browser that could not open its display is started twice more: under full load a test's
  // private X server once turned one client away while it went on serving the others.
  let opened = await openSession({ binary }, env);
  for (let attempt = 1; attempt < 3 && "gone" in opened && opened.gone; attempt++) opened = await openSession({ binary }, env);
  if ("error" in opened) throw opened.error;
  return drivenPage(opened, env, options);
}

/**
 * A session on a browser that is already running with its remote inspector at `target`
 * (started with WEBKIT_INSPECTOR_SERVER=target and automation allowed). Such a browser outlives
 * its sessions, so a test can drive it again once the driver has dropped a session (as it does
 * when the page's process dies). Tried until `timeoutMs` while the browser starts listening.
 */
export async function attachSession(target: string, env: NodeJS.ProcessEnv, timeoutMs = 120000): Promise<DrivenPage> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const opened = await openSession({ target }, env);
    if (!("error" in opened)) return drivenPage(opened, env, {});
    if (Date.now() > deadline) throw opened.error;
    await new Promise((done) => setTimeout(done, 200));
  }
}

async function drivenPage(
  { driver, base, sessionId }: { driver: ChildProcess; base: string; sessionId: string },
  env: NodeJS.ProcessEnv,
  options: SessionOptions,
): Promise<DrivenPage> {
  const scriptTimeoutMs = options.scriptTimeoutMs ?? (Number(env.QUILLARY_SCRIPT_TIMEOUT_MS) || undefined);
  const at = `/session/${sessionId}`;
  if (scriptTimeoutMs !== undefined) await command(base, "POST", `${at}/timeouts`, { script: scriptTimeoutMs });
  let closed = false;
  const page: DrivenPage = {
    execute: (script, ...args) => command(base, "POST", `${at}/execute/sync`, { script, args }),
    executeAsync: (script, ...args) => command(base, "POST", `${at}/execute/async`, { script, args }),
    navigate: async (url) => void (await command(base, "POST", `${at}/url`, { url })),
    switchToFrame: async (index) => void (await command(base, "POST", `${at}/frame`, { id: index })),
    resize: async (width, height) => void (await command(base, "POST", `${at}/window/rect`, { width, height })),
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
