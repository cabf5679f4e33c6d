import { describe, expect, it } from "vitest";
import { startApp, waitFor } from "./harness";

// A modal in the real window (WebKitGTK) with real key presses: the new-project dialog takes
// the focus into its name field with the name selected, keeps Tab inside, closes on Escape as Cancel would, and gives
// the focus back to the start card that opened it.

const ENTER = "\uE007";
const ESCAPE = "\uE00C";
const TAB = "\uE004";

const focused = `
  const element = document.activeElement;
  if (!element || element === document.body) return "body";
  return element.tagName.toLowerCase() + ":" + (element.value ?? element.innerText ?? "").trim().split("\\n")[0];`;

describe("a modal in the real window", () => {
  it("the new-project dialog: focus on the field with its name selected, Tab stays inside, Escape cancels and gives the focus back", async () => {
    const app = await startApp();
    await waitFor(app, "return !!document.querySelector('.home-cards button')");
    await app.execute(
      `[...document.querySelectorAll('.home-cards button')].find((b) => b.innerText.includes('Create screenshots')).focus()`,
    );
    const opener = await app.execute<string>(focused);
    expect(opener).toMatch(/^button:/);
    await app.pressKeys([ENTER]);
    await waitFor(app, "return !!document.querySelector('.project-dialog')");
    expect(await app.execute(focused)).toBe("input:New project");
    // The suggested name is selected: the first keys replace it.
    await app.pressKeys(["Z", "q"]);
    await waitFor(app, "return document.querySelector('.project-dialog input').value === 'Zq'");

    const inside: boolean[] = [];
    for (let press = 0; press < 5; press++) {
      await app.pressKeys([TAB]);
      inside.push(await app.execute<boolean>("return document.querySelector('.project-dialog').contains(document.activeElement)"));
    }
    expect(inside).toEqual([true, true, true, true, true]);

    await app.pressKeys([ESCAPE]);
    await waitFor(app, "return !document.querySelector('.project-dialog')");
    expect(await app.execute(focused)).toBe(opener);
    expect(await app.execute("return __quillaryRecords.read('corvane-projects-v1')")).toBeNull();
    await app.close();
  });
});
