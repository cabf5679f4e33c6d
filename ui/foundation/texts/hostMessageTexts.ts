import rows from "./hostMessages.json";
import type { TextTable } from "./types";

// Every English sentence the host can return, with its Portuguese text. The rows live in
// hostMessages.json because the host's own tests read the same list, so that a sentence the
// host returns and the interface's table cannot drift apart.
export const hostMessageTexts: TextTable = (rows as ReadonlyArray<{ en: string; pt: string }>).map((row) => [row.en, row.pt] as const);
