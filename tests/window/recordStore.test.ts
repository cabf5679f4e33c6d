import { describe, expect, it } from "vitest";
import { readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { parseSplitRecord } from "../../ui/foundation/jsonDepth";
import type { SplitRecord } from "../../ui/foundation/recordStore";
import { serveFolder } from "../support/staticServer";
import { freshFolder, startApp, waitFor } from "./harness";

// The record store that the host gives our page in the real window: hostile keys, exact texts,
// files only in records/, and no store for anything but our own origin's main frame.

const recordsOf = (dataHome: string) => join(dataHome, "io.quillary.desktop", "records");

// Large records: plain text with a character split across a megabyte's boundary and other
// letters after it, a leading byte order mark, and a lone surrogate.
const LARGE = `const large = {
  "large plain": "x".repeat((1 << 20) - 2) + "🙂" + "é ã ç".repeat(1000) + "x".repeat(1 << 20),
  "large mark": "\\ufeff" + "y".repeat(1 << 20),
  "large lone": "z".repeat(1 << 20) + "\\ud800" + " tail",
};`;

describe("the record store in the real window", () => {
  it("round-trips keys that try to climb, control characters, lone surrogates and long keys, with files only in records/", async () => {
    const dataHome = freshFolder("records-keys");
    const app = await startApp({ dataHome });
    const outcome = await app.execute<{ same: boolean[]; results: unknown[] }>(`
      const keys = ["../x", "../../../../tmp/escaped", "/x", "a/b", ".", "..", "", ".tmp-x", "nul\\u0000in", "ctl\\u0001\\n\\t",
        "lone \\ud800 high", "lone \\udfff low", "pair 🙂", "k".repeat(10000), "/".repeat(10000), "\\ud800".repeat(5000)];
      const texts = keys.map((key, i) => i % 2 ? "text " + i + " \\ud83d alone, \\u0000 nul" : JSON.stringify({ i, key }));
      const store = window.__quillaryRecords;
      const results = keys.map((key, i) => store.write(key, texts[i]));
      // A text written in parts, one of them splitting a surrogate pair.
      results.push(store.writeParts("in parts", ["a\ud83d", "\ude42b", "", "c"]));
      keys.push("in parts");
      texts.push("a🙂bc");
      // Records of a megabyte and more, read back from their files after the restart below.
      ${LARGE}
      for (const [key, text] of Object.entries(large)) {
        results.push(store.write(key, text));
        keys.push(key);
        texts.push(text);
      }
      return { same: keys.map((key, i) => store.read(key) === texts[i]), results };`);
    expect(outcome.results.every((result) => (result as { ok: boolean }).ok)).toBe(true);
    expect(outcome.same.every(Boolean)).toBe(true);
    await app.closeWindow();

    const files = readdirSync(recordsOf(dataHome));
    expect(files).toHaveLength(20);
    expect(files.every((name) => !name.startsWith(".") && !name.includes("/") && name.length <= 255)).toBe(true);
    expect(readdirSync(join(dataHome))).not.toContain("x");

    // After a restart the same texts come back from the files.
    const again = await startApp({ dataHome });
    const same = await again.execute<boolean[]>(`
      const keys = ["../x", "lone \\ud800 high", "k".repeat(10000), "\\ud800".repeat(5000), ""];
      return keys.map((key) => typeof window.__quillaryRecords.read(key) === "string");`);
    expect(same).toEqual([true, true, true, true, true]);
    expect(await again.execute("return window.__quillaryRecords.read('lone \\udfff low')")).toBe("text 11 \ud83d alone, \u0000 nul");
    expect(await again.execute("return window.__quillaryRecords.read('in parts')")).toBe("a🙂bc");
    expect(
      await again.execute(`${LARGE} return Object.entries(large).map(([key, text]) => window.__quillaryRecords.read(key) === text);`),
    ).toEqual([true, true, true]);
    await again.close();
  });

  it("is given to no frame but our page's main frame, and to no page of another origin", async () => {
    const folder = freshFolder("records-elsewhere");
    writeFileSync(join(folder, "index.html"), "<!DOCTYPE html><title>elsewhere</title><p>elsewhere</p>");
    const server = await serveFolder(folder);
    try {
      const app = await startApp({ visitableOrigin: server.origin });
      expect(await app.execute("return typeof window.__quillaryRecords")).toBe("object");
      await app.executeAsync(`
        const done = arguments[arguments.length - 1];
        const data = document.createElement("iframe");
        data.onload = () => done(null);
        data.src = "data:text/html,<p>data</p>";
        document.body.appendChild(data);
        document.body.appendChild(document.createElement("iframe"));
        const inline = document.createElement("iframe");
        inline.srcdoc = "<p>inline</p>";
        document.body.appendChild(inline);`);
      const frames: Record<string, unknown> = {};
      for (const [index, name] of ["data", "blank", "inline"].entries()) {
        await app.switchToFrame(index);
        frames[name] = await app.execute("return typeof window.__quillaryRecords");
        await app.switchToFrame(null);
      }
      // The window refuses to navigate a frame to data:, so that frame stays blank; none sees a store.
      expect(frames).toEqual({ data: "undefined", blank: "undefined", inline: "undefined" });

      await app.navigate(server.origin + "/index.html");
      expect(await app.execute("return location.origin")).toBe(server.origin);
      expect(await app.execute("return typeof window.__quillaryRecords")).toBe("undefined");
      await app.close();
    } finally {
      await server.close();
    }
  });

  it("keeps the store fixed: a page script can neither replace it nor reach past it", async () => {
    const app = await startApp();
    const outcome = await app.execute<unknown[]>(`
      const store = window.__quillaryRecords;
      try { window.__quillaryRecords = null; } catch {}
      try { store.read = () => "forged"; } catch {}
      store.write("probe", "kept");
      return [window.__quillaryRecords === store, store.read("probe"), Object.isFrozen(store)];`);
    expect(outcome).toEqual([true, "kept", true]);
    await waitFor(app, "return document.documentElement.dataset.mounted === 'true'");
    await app.close();
  });

  it("names each write of a record by a version of its own, also while the write is under way", async () => {
    const app = await startApp();
    const [absent, underWay, written, again, rewritten, removed] = await app.execute<(string | null)[]>(`
      const store = window.__quillaryRecords;
      const seen = [store.version("probe")];
      store.write("probe", "same text");
      seen.push(store.version("probe"));
      store.flush();
      seen.push(store.version("probe"), store.version("probe"));
      store.write("probe", "same text");
      store.flush();
      seen.push(store.version("probe"));
      store.remove("probe");
      seen.push(store.version("probe"));
      return seen;`);
    expect([absent, removed]).toEqual([null, null]);
    expect(new Set([underWay, written, rewritten]).size).toBe(3);
    expect([typeof underWay, typeof written, again]).toEqual(["string", "string", written]);
    await app.close();
  });

  it("reads a record with its long plain values apart, which then parses as its whole text", async () => {
    const app = await startApp();
    const outcome = await app.execute<{ texts: string[]; splits: (SplitRecord | null)[]; underWay: SplitRecord; absent: null }>(`
      const picture = (n) => "data:image/jpeg;base64," + String.fromCharCode(65 + n).repeat(70000);
      const store = window.__quillaryRecords;
      // Pictures as values; a long key, a long value with an escape and one with a letter
      // beyond ASCII, which stay in the text.
      const records = [
        { uploads: { a: picture(0), b: picture(1) }, list: [picture(2), { deep: picture(0) }], name: "Ünï 🙂" },
        { [picture(3)]: picture(4), quoted: picture(5) + '"', wide: picture(6) + "é" },
        [picture(7)],
      ];
      const texts = records.map((record) => JSON.stringify(record));
      texts.forEach((text, i) => store.write("split " + i, text));
      store.flush();
      const splits = texts.map((_, i) => store.readSplit("split " + i));
      store.write("split 0", texts[1]);
      return { texts, splits, underWay: store.readSplit("split 0"), absent: store.readSplit("none") };`);
    expect(outcome.splits.map((split) => split!.values.length)).toEqual([4, 1, 1]);
    outcome.splits.forEach((split, i) => expect(parseSplitRecord(split!)).toEqual(JSON.parse(outcome.texts[i]!)));
    expect(outcome.underWay).toMatchObject({ text: outcome.texts[1], values: [] });
    expect(outcome.absent).toBeNull();
    await app.close();
  });

  it("reads a record's values apart one by one, each only when asked for, and none of a record replaced since", async () => {
    const app = await startApp();
    const outcome = await app.execute<{
      split: SplitRecord;
      apart: { text: string; mark: string; count: number };
      values: (string | null)[];
      replaced: (string | null)[];
      underWay: boolean;
      absent: null;
    }>(`
      const picture = (n) => "data:image/jpeg;base64," + String.fromCharCode(65 + n).repeat(70000);
      const store = window.__quillaryRecords;
      const text = JSON.stringify({ uploads: { a: picture(0), b: picture(1) }, list: [picture(2)], name: "Ünï 🙂" });
      store.write("apart", text);
      store.flush();
      const split = store.readSplit("apart");
      const apart = store.readApart("apart");
      const values = [2, 0, 1, 3, -1, 0.5].map((index) => apart.value(index));
      store.write("apart", JSON.stringify({ uploads: { a: picture(5) } }));
      // Undefined, which no answer of the driver carries as such.
      const underWay = store.readApart("apart") === undefined;
      store.flush();
      const replaced = [0, 1].map((index) => apart.value(index));
      return { split, apart: { text: apart.text, mark: apart.mark, count: apart.count }, values, replaced, underWay, absent: store.readApart("none") };`);
    const { split, apart } = outcome;
    expect(apart).toEqual({ text: split.text, mark: split.mark, count: 3 });
    expect(outcome.values).toEqual([split.values[2], split.values[0], split.values[1], null, null, null]);
    expect(outcome.replaced).toEqual([null, null]);
    expect(outcome.underWay).toBe(true);
    expect(outcome.absent).toBeNull();
    await app.close();
  });
});
