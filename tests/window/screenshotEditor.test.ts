import { describe, expect, it } from "vitest";
import { busyPage, freshFolder, openDefaultProject, openScreenshotEditor, waitFor } from "./harness";

// The screenshot editor in the real window: an edit made just before the window closes or the
// page reloads is written all the same, and a record that could not be read is never written.

const KEY = "vesk-screenshots-project:default";
const cells = "return document.querySelectorAll('.vq-cell').length";
const storedSlides = `const text = __quillaryRecords.read('${KEY}'); return text && JSON.parse(text).profiles['ios-phone'].slides.length`;

describe("the screenshot editor in the real window", () => {
  it("keeps an edit made right before the window closes, in storage and on screen", async () => {
    const dataHome = freshFolder("editor-close");
    const first = await openScreenshotEditor(dataHome);
    // Past the first write, so that only the pending edit is left to write.
    await waitFor(first, `return __quillaryRecords.read('${KEY}') !== null`);
    await first.execute("document.querySelector('.vq-add-slide').click(); return null");
    await first.closeWindow();
    const second = await openScreenshotEditor(dataHome);
    expect(await second.execute(storedSlides)).toBe(6);
    expect(await second.execute(cells)).toBe(6);
    await second.close();
  });

  it("keeps an edit made right before a reload", async () => {
    const app = await openScreenshotEditor(freshFolder("editor-reload"));
    await waitFor(app, `return __quillaryRecords.read('${KEY}') !== null`);
    await app.execute(
      "window.beforeReload = true; document.querySelector('.vq-add-slide').click(); setTimeout(() => location.reload(), 50); return null",
    );
    await waitFor(app, "return window.beforeReload === undefined && document.documentElement.dataset.mounted === 'true'");
    await openDefaultProject(app);
    expect(await app.execute(cells)).toBe(6);
    expect(await app.execute(storedSlides)).toBe(6);
    await app.close();
  });

  it("never writes a record it could not read, through edits and a close", async () => {
    const dataHome = freshFolder("editor-protected");
    const unreadable = '{"version":2,"profiles":[';
    const first = await openScreenshotEditor(dataHome);
    // Past the editor's first write, which would otherwise be flushed over the text below.
    await waitFor(first, `return __quillaryRecords.read('${KEY}') !== null`);
    await first.execute(`__quillaryRecords.write('${KEY}', arguments[0]); setTimeout(() => location.reload(), 0); return null`, unreadable);
    await waitFor(first, "return document.querySelector('.vq-app') === null && document.documentElement.dataset.mounted === 'true'");
    await openDefaultProject(first);
    await waitFor(first, "return document.querySelector('.vq-notice') !== null");
    await first.execute("document.querySelector('.vq-add-slide').click(); return null");
    await new Promise((done) => setTimeout(done, 700));
    await first.execute("document.querySelector('.vq-add-slide').click(); return null");
    await first.closeWindow();
    const second = await openScreenshotEditor(dataHome);
    expect(await second.execute(`return __quillaryRecords.read('${KEY}')`)).toBe(unreadable);
    expect(await second.execute(cells)).toBe(5);
    await second.close();
  });

  it("saves what the text area shows while keys are typed in the middle of a title, and after their undo", async () => {
    const app = await openScreenshotEditor(freshFolder("editor-typing"));
    await waitFor(app, `return __quillaryRecords.read('${KEY}') !== null`);
    await app.execute(`[...document.querySelectorAll(".vq-rail button")].find((b) => b.textContent === "Text").click(); return null`);
    await waitFor(app, "return document.querySelector('.vq-panel .vq-pick') !== null");
    await app.execute("document.querySelector('.vq-panel .vq-pick').click(); return null");
    await waitFor(app, "return document.querySelector('.vq-panel textarea') !== null");
    const area = "document.querySelector('.vq-panel textarea')";
    const before = await app.execute<string>(`const area = ${area}; area.focus(); area.setSelectionRange(4, 4); return area.value`);
    const keys = " quick check, typed fast";
    await app.execute(busyPage);
    for (const key of keys) await app.pressKeys([key]);
    const shown = await app.execute<string>(`return ${area}.value`);
    expect(shown).toBe(before.slice(0, 4) + keys + before.slice(4));
    // The save writes the document: a layer of it has the area's text.
    const stored = `const slides = JSON.parse(__quillaryRecords.read('${KEY}')).profiles['ios-phone'].slides;
      return slides.some((slide) => slide.layers.some((layer) => layer.text === ${area}.value))`;
    await waitFor(app, stored, 20000);
    // Keys less than 900 ms apart make one step; on a busy machine the driver's keys may come
    // further apart and make several, each undone in turn.
    for (let steps = 0; steps < keys.length; steps++) {
      const current = await app.execute<string>(`return ${area}.value`);
      if (current === before) break;
      await waitFor(app, "return !document.querySelector('button[aria-label=Undo]').disabled");
      await app.execute("document.querySelector('button[aria-label=Undo]').click(); return null");
      await waitFor(app, `return ${area}.value !== ${JSON.stringify(current)}`);
    }
    expect(await app.execute<string>(`return ${area}.value`)).toBe(before);
    await waitFor(app, stored, 20000);
    await app.close();
  });

  it("a key goes to the text layer whose text the area shows, across a switch of layer, and undo steps back one layer at a time", async () => {
    const app = await openScreenshotEditor(freshFolder("editor-layers"));
    await waitFor(app, `return __quillaryRecords.read('${KEY}') !== null`);
    const slide = `JSON.parse(__quillaryRecords.read('${KEY}')).profiles['ios-phone']`;
    const [title, subtitle] = await app.execute<{ id: string; text: string }[]>(
      `return ${slide}.slides[0].layers.filter((layer) => layer.type === 'text').map(({ id, text }) => ({ id, text }))`,
    );
    const texts = `const layers = ${slide}.slides[0].layers; return [${JSON.stringify(title!.id)}, ${JSON.stringify(subtitle!.id)}].map((id) => layers.find((layer) => layer.id === id).text)`;
    await app.execute(`[...document.querySelectorAll(".vq-rail button")].find((b) => b.textContent === "Text").click(); return null`);
    await waitFor(app, "return document.querySelector('.vq-panel .vq-pick') !== null");
    await app.execute("document.querySelector('.vq-panel .vq-pick').click(); return null");
    await waitFor(app, "return document.querySelector('.vq-panel textarea') !== null");
    const area = "document.querySelector('.vq-panel textarea')";
    const caretAtEnd = `const area = ${area}; area.focus(); area.setSelectionRange(area.value.length, area.value.length); return area.value`;
    expect(await app.execute(caretAtEnd)).toBe(title!.text);
    await app.execute(busyPage);
    for (const key of " one") await app.pressKeys([key]);
    // On a busy machine a key can reach the page after a pick of another layer and before the
    // editor has rendered the pick. Both come in one task here: the subtitle is picked on the
    // slide, then a key goes to the text area, which still shows the title: it is the title's.
    await app.execute(
      `const [id] = arguments;
       const doc = ${slide};
       const layer = doc.slides[0].layers.find((l) => l.id === id);
       window.firstArea = ${area};
       window.lateKey = null;
       setTimeout(() => {
         const frame = document.querySelector('.vq-slide.active .vq-slide-frame');
         const rect = frame.getBoundingClientRect();
         const scale = Math.min(rect.width / doc.ref.w, rect.height / doc.ref.h);
         const pointer = {
           bubbles: true, cancelable: true, button: 0, pointerId: 1, isPrimary: true, pointerType: 'mouse',
           clientX: rect.left + (rect.width - doc.ref.w * scale) / 2 + layer.x * scale,
           clientY: rect.top + (rect.height - doc.ref.h * scale) / 2 + layer.y * scale,
         };
         frame.dispatchEvent(new PointerEvent('pointerdown', { ...pointer, buttons: 1 }));
         frame.dispatchEvent(new PointerEvent('pointerup', { ...pointer, buttons: 0 }));
         const shown = window.firstArea.isConnected && document.activeElement === window.firstArea;
         document.execCommand('insertText', false, '!');
         window.lateKey = shown;
       }, 0);
       return null`,
      subtitle!.id,
    );
    await waitFor(app, "return window.lateKey !== null");
    expect(await app.execute("return window.lateKey")).toBe(true);
    await waitFor(app, `const area = ${area}; return area !== null && area !== window.firstArea`);
    expect(await app.execute(caretAtEnd)).toBe(subtitle!.text);
    for (const key of " two") await app.pressKeys([key]);
    expect(await app.execute(`return ${area}.value`)).toBe(subtitle!.text + " two");
    const typed = [title!.text + " one!", subtitle!.text + " two"];
    // Saved once the last key is: every layer has what was typed into it.
    await waitFor(app, `return (() => { ${texts} })().some((text) => text.endsWith(' two'))`, 20000);
    expect(await app.execute(texts)).toEqual(typed);
    // Each undo takes back keys of one layer: the subtitle's, then the title's.
    const seen = [typed];
    const undo = "document.querySelector('button[aria-label=Undo]')";
    while (seen.length < 20 && !(await app.execute<boolean>(`return ${undo}.disabled`))) {
      const before = JSON.stringify(seen.at(-1));
      await app.execute(`${undo}.click(); return null`);
      await waitFor(app, `return JSON.stringify((() => { ${texts} })()) !== ${JSON.stringify(before)}`, 20000);
      seen.push(await app.execute<string[]>(texts));
    }
    const changed = seen.slice(1).map((now, i) => now.map((text, layer) => (text === seen[i]![layer] ? "" : "ts"[layer])).join(""));
    expect(changed.join(" ")).toMatch(/^(s )*s (t )*t$/);
    expect(seen.at(-1)).toEqual([title!.text, subtitle!.text]);
    await app.close();
  });
});
