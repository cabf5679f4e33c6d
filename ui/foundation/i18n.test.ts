import { afterEach, describe, expect, it, vi } from "vitest";

// The module reads the stored choice when it is first imported, as the page does at start;
// each case imports it afresh under its own stand-ins for the page.

interface Page {
  stored: string | null;
  failRead?: boolean;
  failWrite?: boolean;
}

async function start(page: Page) {
  const reload = vi.fn();
  const root = { lang: "pt-BR" };
  const written: string[] = [];
  vi.stubGlobal("document", { documentElement: root });
  vi.stubGlobal("window", {
    localStorage: {
      getItem: (key: string) => {
        if (page.failRead) throw new DOMException("denied", "SecurityError");
        return key === "corvane-lang" ? page.stored : null;
      },
      setItem: (key: string, value: string) => {
        if (page.failWrite) throw new DOMException("full", "QuotaExceededError");
        written.push(`${key}=${value}`);
      },
    },
    location: { reload },
  });
  vi.resetModules();
  const module = await import("./i18n");
  return { module, root, reload, written };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("start-up", () => {
  it.each([
    [{ stored: "pt" }, "pt", "pt-BR", "Cancelar"],
    [{ stored: "pt-BR" }, "en", "en-US", "Cancel"],
    [{ stored: null }, "en", "en-US", "Cancel"],
    [{ stored: "pt", failRead: true }, "en", "en-US", "Cancel"],
  ])("%j starts in %s and marks the page %s", async (page, language, locale, cancel) => {
    const { module, root } = await start(page);
    expect(module.uiLanguage).toBe(language);
    expect(module.uiLocale).toBe(locale);
    expect(root.lang).toBe(locale);
    expect(module.translate("Cancel")).toBe(cancel);
    expect(module.translateHostMessage("Cancel")).toBe(cancel);
  });
});

describe("setLanguage", () => {
  it("stores the code and reloads", async () => {
    const { module, reload, written } = await start({ stored: null });
    module.setLanguage("pt");
    expect(written).toEqual(["corvane-lang=pt"]);
    expect(reload).toHaveBeenCalledTimes(1);
    // The language of a running page never changes.
    expect(module.uiLanguage).toBe("en");
  });

  it("reloads even when the choice cannot be stored", async () => {
    const { module, reload, written } = await start({ stored: "pt", failWrite: true });
    expect(() => module.setLanguage("en")).not.toThrow();
    expect(written).toEqual([]);
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
