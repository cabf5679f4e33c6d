// One translation table: (English key, Brazilian Portuguese text) pairs in table order.
export type TextTable = ReadonlyArray<readonly [string, string]>;
