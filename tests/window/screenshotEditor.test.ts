import { describe, expect, it } from "vitest";
import { freshFolder, startApp, waitFor, type AppSession } from "./harness";

// The screenshot editor in the real window: an edit made just before the window closes or the
// page reloads is written all the same, and a record that could not be read is never written.

const KEY = "vesk-screenshots-project:default";
const cells = "return document.querySelectorAll('.vq-cell').length";
const storedSlides = `const text = localStorage.getItem('${KEY}'); return text && JSON.parse(text).profiles['ios-phone'].slides.length`;

async function openEditor(dataHome: string): Promise<AppSession> {
  const app = await startApp({ dataHome });
  await waitFor(app, "return document.querySelector('.vq-add-slide') !== null");
  return app;
}

describe("the screenshot editor in the real window", () => {
  it("keeps an edit made right before the window closes, in storage and on screen", async () => {
    const dataHome = freshFolder("editor-close");
    const first = await openEditor(dataHome);
    // Past the first write, so that only the pending edit is left to write.
    await new Promise((done) => setTimeout(done, 800));
    await first.execute("document.querySelector('.vq-add-slide').click(); return null");
    await first.closeWindow();
    const second = await openEditor(dataHome);
    expect(await second.execute(storedSlides)).toBe(6);
    expect(await second.execute(cells)).toBe(6);
    await second.close();
  });

  it("keeps an edit made right before a reload", async () => {
    const app = await openEditor(freshFolder("editor-reload"));
    await new Promise((done) => setTimeout(done, 800));
    await app.execute(
      "window.beforeReload = true; document.querySelector('.vq-add-slide').click(); setTimeout(() => location.reload(), 50); return null",
    );
    await waitFor(app, "return window.beforeReload === undefined && document.querySelector('.vq-add-slide') !== null");
    expect(await app.execute(cells)).toBe(6);
    expect(await app.execute(storedSlides)).toBe(6);
    await app.close();
  });

  it("never writes a record it could not read, through edits and a close", async () => {
    const dataHome = freshFolder("editor-protected");
    const unreadable = '{"version":2,"profiles":[';
    const first = await openEditor(dataHome);
    await first.execute(`localStorage.setItem('${KEY}', arguments[0]); location.reload(); return null`, unreadable);
    await waitFor(first, "return document.querySelector('.vq-notice') !== null && document.querySelector('.vq-add-slide') !== null");
    await first.execute("document.querySelector('.vq-add-slide').click(); return null");
    await new Promise((done) => setTimeout(done, 700));
    await first.execute("document.querySelector('.vq-add-slide').click(); return null");
    await first.closeWindow();
    const second = await openEditor(dataHome);
    expect(await second.execute(`return localStorage.getItem('${KEY}')`)).toBe(unreadable);
    expect(await second.execute(cells)).toBe(5);
    await second.close();
  });
});
