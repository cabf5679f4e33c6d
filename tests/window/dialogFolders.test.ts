import { describe, expect, it } from "vitest";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { freshFolder, startApp } from "./harness";

// Where the native file dialogs start in the real program: the automation build writes down
// the folder (and name) that each dialog proposed before it takes the test's answer. The
// fault guarded: dialogs that opened in the program's working folder (the folder it was
// started from), and did not come back to the folder the user had just chosen.

const invoke = (name: string, options: object) => `
  const done = arguments[arguments.length - 1];
  window.__quillary.invoke(${JSON.stringify(name)}, { options: ${JSON.stringify(options)} }).then(done, (error) => done({ rejected: String(error) }));`;

describe("file dialogs in the real window", () => {
  it("start in Pictures, Documents or home, then in the folder last used for the kind of file", async () => {
    const home = freshFolder("home");
    mkdirSync(join(home, "Pictures"));
    mkdirSync(join(home, "Documents"));
    const elsewhere = freshFolder("chosen");
    mkdirSync(join(elsewhere, "shots"));
    mkdirSync(join(elsewhere, "app"));
    const shot = join(elsewhere, "shots", "export.png");
    const app = await startApp({
      env: { HOME: home, XDG_CONFIG_HOME: join(home, ".config") },
      dialogAnswers: [shot, "", "", "", join(elsewhere, "app"), "", ""],
    });
    const png = { defaultPath: "export.png", filters: [{ name: "PNG", extensions: ["png"] }] };
    expect(await app.executeAsync(invoke("plugin:dialog|save", png))).toBe(shot);
    expect(await app.executeAsync(invoke("plugin:dialog|save", png))).toBeNull();
    await app.executeAsync(invoke("plugin:dialog|save", { defaultPath: "My app.zip", filters: [{ name: "ZIP", extensions: ["zip"] }] }));
    await app.executeAsync(invoke("plugin:dialog|open", { multiple: false, filters: [{ name: "Asset package", extensions: ["zip"] }] }));
    expect(await app.executeAsync(invoke("plugin:dialog|open", { directory: true, multiple: false }))).toBe(join(elsewhere, "app"));
    await app.executeAsync(invoke("plugin:dialog|open", { directory: true, multiple: false }));
    await app.executeAsync(
      invoke("plugin:dialog|save", { defaultPath: "My app.corvane.json", filters: [{ name: "JSON", extensions: ["json"] }] }),
    );

    // Each line's folder and name (its title and buttons follow).
    const proposed = readFileSync(app.dialogFile + ".proposed", "utf8")
      .trimEnd()
      .split("\n")
      .map((line) => line.split("\t").slice(0, 2).join("\t"));
    expect(proposed).toEqual([
      `${join(home, "Pictures")}\texport.png`,
      `${join(elsewhere, "shots")}\texport.png`,
      `${join(home, "Documents")}\tMy app.zip`,
      `${join(home, "Documents")}\t`,
      `${home}\t`,
      `${elsewhere}\t`,
      `${join(home, "Documents")}\tMy app.corvane.json`,
    ]);
    expect(proposed.some((line) => line.startsWith(process.cwd() + "\t"))).toBe(false);
    await app.close();
  });
});
