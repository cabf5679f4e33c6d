import { describe, expect, it } from "vitest";
import { ByteBoundedCache } from "./byteBoundedCache";

describe("a byte-bounded cache's evictions", () => {
  it("tells of each value the bound pushed out, oldest first, never of the newest, deleted or cleared ones", () => {
    const evicted: string[] = [];
    const cache = new ByteBoundedCache<string>(25, (value) => evicted.push(value));
    cache.set("a", "A", 10);
    cache.set("b", "B", 10);
    cache.get("a");
    cache.set("c", "C", 10);
    expect(evicted).toEqual(["B"]);
    cache.set("d", "D", 100);
    expect(evicted).toEqual(["B", "A", "C"]);
    cache.set("e", "E", 1);
    cache.delete("e");
    cache.clear();
    expect(evicted).toEqual(["B", "A", "C", "D"]);
  });
});
