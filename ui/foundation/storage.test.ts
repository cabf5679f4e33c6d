import { describe, expect, it } from "vitest";
import { createMemoryStore, readOrNull } from "./storage";

describe("the in-memory store", () => {
  it("keeps, reads and removes texts and records every call in order", () => {
    const store = createMemoryStore({ a: "1" });
    expect(store.write("b", "2")).toEqual({ ok: true });
    expect(store.read("a")).toBe("1");
    store.remove("a");
    expect(store.read("a")).toBeNull();
    expect(store.keys()).toEqual(["b"]);
    expect(store.calls.map((call) => `${call.kind}:${call.key}`)).toEqual(["write:b", "read:a", "remove:a", "read:a"]);
  });

  it("fails the chosen call: a write gives the error back and keeps nothing, a read throws", () => {
    const quota = new Error("quota");
    const store = createMemoryStore({ a: "1" }, { fail: (call, index) => (call.kind === "write" || index === 2 ? quota : undefined) });
    expect(store.write("a", "2")).toEqual({ ok: false, error: quota });
    expect(store.read("a")).toBe("1");
    expect(() => store.read("a")).toThrow(quota);
    expect(readOrNull(store, "a")).toBe("1");
  });

  it("reads a refusing store as null", () => {
    const store = createMemoryStore({}, { fail: () => new Error("denied") });
    expect(readOrNull(store, "a")).toBeNull();
  });
});
