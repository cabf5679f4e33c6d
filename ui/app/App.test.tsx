// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { libraryKey } from "../library/library";

// The editors are stood in for: the screenshot editor throws as a malformed record would make it.
vi.mock("../screenshots/ScreenshotEditor", () => ({
  ScreenshotEditor: () => {
    throw new Error("malformed layer");
  },
}));
vi.mock("../icon/IconEditor", () => ({ IconEditor: ({ appName }: { appName: string }) => <p className="icon-stand-in">{appName}</p> }));

const { App } = await import("./App");

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;
const press = (element: Element | null) => act(() => (element as HTMLElement).click());

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
  localStorage.clear();
  vi.restoreAllMocks();
});

function start(entries: unknown[]) {
  localStorage.setItem(libraryKey, JSON.stringify(entries));
  act(() => root.render(<App />));
}

describe("the root view", () => {
  it("shows an entry whose date is no number with an empty date, and the card still opens", () => {
    start([
      { id: "a", name: "Broken date", favorite: false, updated: "soon" },
      { id: "b", name: "Far date", favorite: false, updated: 1e20 },
    ]);
    const lines = [...host.querySelectorAll(".project-open small")].map((line) => line.textContent);
    expect(lines).toEqual(["Edited ", "Edited "]);
    // No record: the project opens in the screenshot editor.
    press(host.querySelector(".project-open"));
    expect(host.querySelector(".app-brand span")?.textContent).toBe("Projects / Broken date");
  });

  it("keeps the header when a view throws, and starts afresh with another view", () => {
    start([{ id: "a", name: "Shop", favorite: false, updated: 0 }]);
    press(host.querySelector(".project-open"));
    expect(host.querySelector(".app-error")?.textContent).toBe("Something went wrong. Try again.");
    expect(host.querySelector("nav .selected")?.textContent).toBe("Screenshots");
    press([...host.querySelectorAll("nav button")].find((button) => button.textContent === "Icon")!);
    expect(host.querySelector(".app-error")).toBeNull();
    expect(host.querySelector(".icon-stand-in")?.textContent).toBe("Shop");
    press([...host.querySelectorAll("nav button")].find((button) => button.textContent === "Screenshots")!);
    expect(host.querySelector(".app-error")).not.toBeNull();
    press(host.querySelector(".app-brand"));
    expect(host.querySelector(".app-error")).toBeNull();
    expect(host.querySelector(".project-card strong")?.textContent).toBe("Shop");
  });
});
