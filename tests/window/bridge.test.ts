import { describe, expect, it } from "vitest";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { serveFolder } from "../support/staticServer";
import { freshFolder, startApp } from "./harness";

// Runs `body` in the page as an async function and gives its result; a rejection comes back
// as { rejected: value }.
const CALL = `
  const [name, args, done] = arguments;
  window.__quillary.invoke(name, args).then(
    (value) => done({ value }),
    (error) => done({ rejected: typeof error === "string" ? error : String(error) }),
  );`;

describe("the real window", () => {
  it("opens at its configured size and serves the page under the policy: web images are refused, data: and blob: images and inline styles work", async () => {
    const app = await startApp();
    const result = await app.executeAsync<Record<string, unknown>>(`
      const done = arguments[arguments.length - 1];
      const load = (src) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve("loaded");
        image.onerror = () => resolve("refused");
        image.src = src;
      });
      const pixel = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
      const blob = await (await fetch(pixel).catch(() => null))?.blob?.();
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 2;
      const blobUrl = await new Promise((resolve) => canvas.toBlob((b) => resolve(URL.createObjectURL(b))));
      const probe = document.createElement("div");
      probe.setAttribute("style", "width: 37px");
      document.body.appendChild(probe);
      done({
        web: await load("http://127.0.0.1:9/x.png"),
        data: await load(pixel),
        blob: await load(blobUrl),
        fetchedData: blob ? "allowed" : "refused",
        inlineStyle: probe.getBoundingClientRect().width,
        secure: window.isSecureContext,
        shell: window.__QUILLARY_SHELL__ === true,
        origin: location.origin,
        size: [innerWidth, innerHeight],
      });`);
    expect(result).toMatchObject({
      web: "refused",
      data: "loaded",
      blob: "loaded",
      fetchedData: "refused",
      inlineStyle: 37,
      secure: true,
      shell: true,
      size: [1400, 900],
    });
    await app.close();
  });

  it("answers every host command and an unknown name through invokeHost", async () => {
    const app = await startApp();
    const names = ["ai_status", "ai_set_key", "ai_fetch", "ai_generate", "preview_export", "apply_export", "undo_last_apply"];
    for (const name of names) {
      const outcome = await app.executeAsync<{ rejected?: string; value?: unknown }>(CALL, name, {});
      expect(outcome.rejected ?? outcome.value, name).toBeDefined();
    }
    expect(await app.executeAsync(CALL, "nope", {})).toEqual({ rejected: "Command nope not found" });
    expect(await app.executeAsync(CALL, "ai_fetch", { url: "x" })).toEqual({
      rejected: "invalid args `binary` for command `ai_fetch`: command ai_fetch missing required key binary",
    });
    expect(await app.executeAsync(CALL, "plugin:fs|read", {})).toEqual({ rejected: "Command plugin:fs|read not allowed by ACL" });
    expect(await app.executeAsync(CALL, "plugin:app|version", {})).toEqual({ value: "0.1.0" });
    expect(await app.executeAsync(CALL, "plugin:app|name", {})).toEqual({ value: "Quillary" });
    await app.close();
  });

  it("saves through the save dialog byte for byte, replaces an existing file, and refuses other paths", async () => {
    const folder = freshFolder("saves");
    const target = join(folder, "export.png");
    writeFileSync(target, "an older file that is longer than the new one");
    const app = await startApp({ dialogAnswers: [target, ""] });
    const bytes = Array.from({ length: 256 }, (_, i) => i);
    const save = `
      const [bytes, done] = arguments;
      const data = new Uint8Array(bytes);
      (async () => {
        const path = await window.__quillary.invoke("plugin:dialog|save", { options: { defaultPath: "export.png", filters: [{ name: "PNG", extensions: ["png"] }] } });
        if (path === null) return "cancelled";
        await window.__quillary.invoke("plugin:fs|write_file", data, { headers: { path: encodeURIComponent(path), options: "" } });
        return path;
      })().then(done, (error) => done({ rejected: String(error) }));`;
    expect(await app.executeAsync(save, bytes)).toBe(target);
    expect([...readFileSync(target)]).toEqual(bytes);
    expect(await app.executeAsync(save, bytes)).toBe("cancelled");

    const sibling = join(folder, "other.png");
    const refused = await app.executeAsync<{ rejected?: string }>(
      `
      const [path, done] = arguments;
      window.__quillary.invoke("plugin:fs|write_file", new Uint8Array([1, 2]), { headers: { path: encodeURIComponent(path) } })
        .then(() => done({}), (error) => done({ rejected: String(error) }));`,
      sibling,
    );
    expect(refused.rejected).toContain(sibling);
    expect(existsSync(sibling)).toBe(false);
    await app.close();
  });

  it("stays on its own origin: navigations elsewhere and new windows are refused", async () => {
    const app = await startApp();
    const origin = await app.execute<string>("return location.origin");
    await app.execute("location.href = 'http://127.0.0.1:9/elsewhere'; return null");
    await app.execute("window.open('http://127.0.0.1:9/popup'); return null");
    await app.execute(
      "const link = document.createElement('a'); link.href = 'file:///etc/hostname'; document.body.appendChild(link); link.click(); return null",
    );
    await new Promise((done) => setTimeout(done, 500));
    expect(await app.execute("return location.origin")).toBe(origin);
    expect(await app.execute("return document.documentElement.dataset.mounted")).toBe("true");
    await app.close();
  });

  it("refuses every call from a page of another origin with the text of an ungranted command", async () => {
    const folder = freshFolder("elsewhere");
    writeFileSync(join(folder, "index.html"), "<!DOCTYPE html><title>elsewhere</title><p>elsewhere</p>");
    const server = await serveFolder(folder);
    try {
      const app = await startApp({ visitableOrigin: server.origin });
      await app.navigate(server.origin + "/index.html");
      expect(await app.execute("return location.origin")).toBe(server.origin);
      const names = ["plugin:app|version", "plugin:dialog|save", "undo_last_apply", "ai_status"];
      const replies = await app.executeAsync<unknown>(
        `
        const [names, done] = arguments;
        const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillary;
        if (!handler) return done("no handler");
        Promise.all(names.map((name) => handler.postMessage(JSON.stringify({ name, args: {}, headers: {} })).then(JSON.parse)))
          .then(done, (error) => done(String(error)));`,
        names,
      );
      expect(replies).toEqual(names.map((name) => ({ ok: false, error: `Command ${name} not allowed by ACL` })));
      await app.close();
    } finally {
      await server.close();
    }
  });

  it("keeps what the page writes in its unload handler when the window closes", async () => {
    const dataHome = freshFolder("unload");
    const first = await startApp({ dataHome });
    await first.execute(
      "addEventListener('beforeunload', () => __quillaryRecords.write('corvane-probe', 'written at close')); return null",
    );
    await first.closeWindow();
    const second = await startApp({ dataHome });
    expect(await second.execute("return __quillaryRecords.read('corvane-probe')")).toBe("written at close");
    await second.close();
  });

  it("still closes, in bounded time, when the page hangs in its unload handler", async () => {
    const app = await startApp();
    await app.execute("addEventListener('beforeunload', () => { const end = Date.now() + 20000; while (Date.now() < end); }); return null");
    const started = Date.now();
    await app.closeWindow();
    expect(Date.now() - started).toBeLessThan(8000);
  });

  it("keeps a record across a restart", async () => {
    const dataHome = freshFolder("persist");
    mkdirSync(dataHome, { recursive: true });
    const first = await startApp({ dataHome });
    await first.execute("__quillaryRecords.write('corvane-probe', 'kept')");
    await first.closeWindow();
    const second = await startApp({ dataHome });
    expect(await second.execute("return __quillaryRecords.read('corvane-probe')")).toBe("kept");
    await second.close();
  });
});
