import { inject } from "vitest";

// This worker's own display (see displays.ts).
const displays = inject("displays");
const worker = Number(process.env.VITEST_POOL_ID ?? 1);
process.env.DISPLAY = displays[(worker - 1) % displays.length];
