import { describe, expect, it } from "vitest";
import { execFileSync, spawn } from "node:child_process";
import { processesNamed } from "../support/processMemory";
import { attachSession, freePort } from "../support/webdriver";
import {
  AUTOMATION_BINARY,
  freshFolder,
  library,
  press,
  PRODUCT_BINARY,
  processesOn,
  shows,
  startApp,
  waitFor,
  WINDOWS_TOOL,
  type DrivenPage,
} from "./harness";

// The window as the desktop sees it: one program per data folder, a page that comes back when
// its engine process dies, and the engine's own menu and select-all kept off the interface.

// Runs the product on `dataHome` and gives its exit status and what it printed on stderr.
function runProduct(dataHome: string, env: NodeJS.ProcessEnv = {}): Promise<{ status: number | null; stderr: string }> {
  return new Promise((resolve) => {
    const child = spawn(PRODUCT_BINARY, [], {
      env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: `${dataHome}/.cache`, ...env },
    });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    // A start that does not end is reported as such instead of holding the test.
    const limit = setTimeout(() => child.kill("SIGKILL"), 60000);
    child.on("exit", (status) => {
      clearTimeout(limit);
      resolve({ status, stderr });
    });
  });
}

async function createIconProject(app: DrivenPage): Promise<string> {
  expect(await press(app, ".library-sidebar button", "Icon templates")).toBe(true);
  expect(await press(app, ".tpl-card", "Summit")).toBe(true);
  expect(await press(app, ".dialog-actions button[type=submit]")).toBe(true);
  await shows(app, ".icon-editor");
  return (await library(app))[0]!.id;
}

const popups = () => Number(execFileSync(WINDOWS_TOOL, ["popups"], { encoding: "utf8" }).trim());

describe("the application window", () => {
  it("hands a second start on the same data folder to the first, and refuses one without a session bus", async () => {
    const dataHome = freshFolder("one-app");
    const app = await startApp({ dataHome });
    const id = await createIconProject(app);

    const second = await runProduct(dataHome);
    expect(second.status).toBe(0);
    // Without the session bus only the folder's lock stands in the way.
    const unbussed = await runProduct(dataHome, { DBUS_SESSION_BUS_ADDRESS: `unix:path=${dataHome}/no-bus` });
    expect(unbussed.status).toBe(1);
    expect(unbussed.stderr).toContain("already running on the data folder");

    expect(processesOn(dataHome)).toHaveLength(1);
    expect((await library(app)).map((entry) => entry.id)).toEqual([id]);
    await app.close();
  });

  it("loads the page again with the saved work and a notice when its web process is killed", async () => {
    // The driver drops its session when the page's process dies: the app runs on its own, and
    // a session is opened on it again through its remote inspector.
    const dataHome = freshFolder("reopen");
    const target = `127.0.0.1:${await freePort()}`;
    const env = { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: `${dataHome}/.cache`, WEBKIT_INSPECTOR_SERVER: target };
    const host = spawn(AUTOMATION_BINARY, ["--automation"], { env, stdio: "ignore" });
    try {
      const app = await attachSession(target, env);
      await waitFor(app, "return document.documentElement.dataset.mounted === 'true'");
      const id = await createIconProject(app);
      const key = `vesk-icon-editor-v1:${id}`;
      const read = (page: DrivenPage) =>
        page.execute<string>("__quillaryRecords.flush(); return __quillaryRecords.read(arguments[0])", key);
      const before = JSON.parse(await read(app));
      await app.execute("[...document.querySelectorAll('.icon-glyphs button')].find((b) => !b.classList.contains('active')).click()");
      await waitFor(app, `return JSON.parse(__quillaryRecords.read('${key}')).clipart !== ${JSON.stringify(before.clipart)}`);
      const saved = await read(app);

      const engines = processesNamed("WebKitWebProcess", host.pid);
      expect(engines.length).toBeGreaterThan(0);
      const killed = Date.now();
      for (const pid of engines) process.kill(pid, "SIGKILL");
      await app.close();

      // A session opened before the host has loaded the page again (a busy machine) is dropped
      // by that load: it is opened again on the new page.
      const mounted = "return performance.getEntriesByName('quillary:mounted').length === 1 && performance.timeOrigin > arguments[0]";
      let again = await attachSession(target, env);
      for (let attempt = 0; ; attempt++) {
        try {
          await waitFor(again, mounted.replace("arguments[0]", String(killed)));
          break;
        } catch (error) {
          if (attempt === 3 || !String(error).includes("session deleted")) throw error;
          await again.close();
          again = await attachSession(target, env);
        }
      }
      // The host loads the page again at once (its navigation starts within a second here on a
      // quiet machine); the page then mounts as fast as the machine lets it, 1 to 3 s from the
      // kill at a load of 20, so the bound leaves room for a busy machine.
      const [loadedAt, mountedAt] = await again.execute<[number, number]>(
        "return [performance.timeOrigin, performance.timeOrigin + performance.getEntriesByName('quillary:mounted')[0].startTime]",
      );
      expect(loadedAt - killed).toBeLessThan(5000);
      expect(mountedAt - killed).toBeLessThan(30000);
      expect(await again.execute<string>("return document.querySelector('.app-error')?.textContent")).toBe(
        "The page stopped and was reopened with your last saved work.",
      );
      expect(await again.execute<string>("return location.search")).toBe("");
      expect((await library(again)).map((entry) => entry.id)).toEqual([id]);
      expect(await read(again)).toBe(saved);
      await again.close();
    } finally {
      host.kill("SIGKILL");
    }
  });

  it("shows the engine's menu only in text fields, and select-all selects nothing outside them", async () => {
    const app = await startApp();
    await app.execute("window.__menus = 0; document.addEventListener('contextmenu', () => window.__menus++); return null");
    // A real click of the X server: the engine shows its menu for the platform's own events only.
    const rightClick = async (selector: string) => {
      const at = await app.execute<[number, number]>(
        "const r = document.querySelector(arguments[0]).getBoundingClientRect(); return [screenX + r.x + r.width / 2, screenY + r.y + r.height / 2].map(Math.round);",
        selector,
      );
      execFileSync(WINDOWS_TOOL, ["click", String(at[0]), String(at[1]), "3"]);
    };
    const pressKeys = (actions: unknown[]) => app.actions([{ type: "key", id: "keyboard", actions }]);
    const escape = () =>
      pressKeys([
        { type: "keyDown", value: "\uE00C" },
        { type: "keyUp", value: "\uE00C" },
      ]);
    const selectAll = () =>
      pressKeys([
        { type: "keyDown", value: "\uE009" },
        { type: "keyDown", value: "a" },
        { type: "keyUp", value: "a" },
        { type: "keyUp", value: "\uE009" },
      ]);
    const open = popups();

    // On the header: the page sees the click, and the engine shows no menu of its own (it offered
    // back, forward, stop and reload there).
    await rightClick(".app-header");
    await waitFor(app, "return window.__menus === 1");
    const watchedUntil = Date.now() + 2000;
    while (Date.now() < watchedUntil) {
      expect(popups()).toBe(open);
      await new Promise((done) => setTimeout(done, 100));
    }
    await selectAll();
    expect(await app.execute<string>("return String(getSelection())")).toBe("");

    // In a text field: its editing menu, and select-all takes the field's text.
    const field = ".library-tools input[type=search]";
    await app.execute("const f = document.querySelector(arguments[0]); f.focus(); return null", field);
    await pressKeys(
      [..."hello"].flatMap((value) => [
        { type: "keyDown", value },
        { type: "keyUp", value },
      ]),
    );
    await rightClick(field);
    await expect.poll(popups, { timeout: 30000 }).toBeGreaterThan(open);
    await escape();
    await expect.poll(popups, { timeout: 30000 }).toBe(open);
    await selectAll();
    await waitFor(
      app,
      "const f = document.activeElement; return f.selectionStart === 0 && f.selectionEnd === f.value.length && f.value === 'hello'",
    );
    await app.close();
  });
});
