import { describe, expect, it } from "vitest";
import { ByteBoundedCache } from "./byteBoundedCache";

const keys = (cache: ByteBoundedCache<string>): string[] => ["a", "b", "c", "d"].filter((key) => cache.peek(key) !== undefined);

describe("ByteBoundedCache", () => {
  it("drops the least recently used first, counting a hit as a use but not a peek", () => {
    const cache = new ByteBoundedCache<string>(30);
    cache.set("a", "A", 10);
    cache.set("b", "B", 10);
    cache.set("c", "C", 10);
    expect(cache.get("a")).toBe("A");
    expect(cache.peek("b")).toBe("B");
    cache.set("d", "D", 10);
    expect(keys(cache)).toEqual(["a", "c", "d"]);
    expect([cache.bytes, cache.size]).toEqual([30, 3]);
  });

  it("counts a replaced entry once and makes it the newest", () => {
    const cache = new ByteBoundedCache<string>(30);
    cache.set("a", "A", 10);
    cache.set("b", "B", 10);
    cache.set("a", "A2", 15);
    expect(cache.bytes).toBe(25);
    cache.set("c", "C", 10);
    expect(keys(cache)).toEqual(["a", "c"]);
    expect(cache.get("a")).toBe("A2");
  });

  it("keeps the newest entry alone above the bound, and a lowered bound evicts at once", () => {
    const cache = new ByteBoundedCache<string>(30);
    cache.set("a", "A", 10);
    cache.set("b", "B", 10);
    cache.limit = 15;
    expect(keys(cache)).toEqual(["b"]);
    cache.set("c", "C", 100);
    expect(keys(cache)).toEqual(["c"]);
    expect(cache.bytes).toBe(100);
    cache.limit = -5;
    expect(cache.limit).toBe(0);
    expect(keys(cache)).toEqual(["c"]);
  });

  it("drops matching entries and clears to zero bytes", () => {
    const cache = new ByteBoundedCache<string>(100);
    cache.set("a", "keep", 10);
    cache.set("b", "drop", 20);
    cache.set("c", "drop", 30);
    cache.deleteWhere((value) => value === "drop");
    expect(keys(cache)).toEqual(["a"]);
    expect(cache.bytes).toBe(10);
    cache.delete("missing");
    cache.clear();
    expect([cache.bytes, cache.size, cache.get("a")]).toEqual([0, 0, undefined]);
  });
});
