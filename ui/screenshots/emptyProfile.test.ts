import { describe, expect, it } from "vitest";
import { formatById, profileKey } from "../document/formats";
import { editableProject, newScreenshotProject } from "../document";
import { changeFormat, switchStore } from "./formatOps";
import { commitHistory, createHistory, undoHistory } from "../editor/history";

// A stored project may hold a set without slides for a profile other than the current one: it
// loads, and switching to it must give a set the editor can show, as one step of the history.

describe("switching to a profile whose stored set has no slides", () => {
  const base = newScreenshotProject();
  const ipad = profileKey(formatById("ios-ipad-13")!);
  const android = profileKey(formatById("android-phone")!);
  const stored = {
    ...base,
    profiles: {
      ...base.profiles,
      [ipad]: { ...base.profiles[Object.keys(base.profiles)[0]!]!, slides: [] },
      [android]: { ...base.profiles[Object.keys(base.profiles)[0]!]!, slides: [] },
    },
  };

  it.each([
    ["another format", (p: typeof stored) => changeFormat(p, "ios-ipad-13"), ipad],
    ["the other store", (p: typeof stored) => switchStore(p, "android"), android],
  ])("by %s gives the five default slides, undone in one step", (_, change, key) => {
    const loaded = editableProject({ project: stored, protected: false });
    expect(loaded.protected).toBe(false);
    const history = commitHistory(createHistory(loaded.project), change, undefined, 1000);
    expect(history.value.profiles[key]!.slides).toHaveLength(5);
    expect(history.value.profiles[key]!.slides.every((slide) => slide.layers.length > 0)).toBe(true);
    expect(history.past).toHaveLength(1);
    expect(undoHistory(history).value).toBe(loaded.project);
  });
});
