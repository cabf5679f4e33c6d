// A least-recently-used cache bounded by the bytes its values hold, for drawn pictures that are
// costly to make and large to keep. Every hit and every store makes the entry the newest, and
// a store drops the oldest entries until the total fits the bound again. The newest entry
// always stays, even alone above the bound: it is the one about to be shown.

export class ByteBoundedCache<V> {
  private readonly entries = new Map<string, { value: V; bytes: number }>();
  private total = 0;

  /**
   * `limit` is in bytes; below 0 it counts as 0. `evicted` is told of each value that the bound
   * pushed out (not of deleted or cleared ones), to let go of its memory at once.
   */
  constructor(
    private limitBytes: number,
    private readonly evicted?: (value: V) => void,
  ) {
    this.limitBytes = Math.max(0, limitBytes);
  }

  /** The bytes held by all entries. */
  get bytes(): number {
    return this.total;
  }

  get size(): number {
    return this.entries.size;
  }

  get limit(): number {
    return this.limitBytes;
  }

  /** Sets the bound (below 0 counts as 0) and drops what no longer fits. */
  set limit(value: number) {
    this.limitBytes = Math.max(0, value);
    this.evict();
  }

  /** The value without making it the newest. */
  peek(key: string): V | undefined {
    return this.entries.get(key)?.value;
  }

  /** The value, made the newest entry. */
  get(key: string): V | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.value;
  }

  /** Stores the value as the newest entry, replacing one of the same key, then evicts. */
  set(key: string, value: V, bytes: number): void {
    this.delete(key);
    this.entries.set(key, { value, bytes });
    this.total += bytes;
    this.evict();
  }

  delete(key: string): void {
    const entry = this.entries.get(key);
    if (!entry) return;
    this.entries.delete(key);
    this.total -= entry.bytes;
  }

  /** Drops every entry whose value matches. */
  deleteWhere(matches: (value: V) => boolean): void {
    for (const [key, entry] of [...this.entries]) if (matches(entry.value)) this.delete(key);
  }

  clear(): void {
    this.entries.clear();
    this.total = 0;
  }

  private evict(): void {
    for (const key of this.entries.keys()) {
      if (this.total <= this.limitBytes || this.entries.size <= 1) break;
      const value = this.entries.get(key)!.value;
      this.delete(key);
      this.evicted?.(value);
    }
  }
}
