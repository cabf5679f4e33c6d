// The screen's changes as the X server makes them (build/screen_changes): what a user sees,
// after the engine's compositing and the window's drawing. A key's frame is the first change
// over its field after the key reached the page; the page's clock and the tool's are both the
// wall clock.

import { spawn } from "node:child_process";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const TOOL = join(fileURLToPath(new URL("../..", import.meta.url)), "build/screen_changes");

/** A rectangle of the screen: x, y, width, height. */
export type ScreenRect = [number, number, number, number];

export interface ScreenChanges {
  /** Milliseconds from `since` (wall clock) to the first change that meets `rect` within `within` ms, if any. */
  firstOver(rect: ScreenRect, since: number, within?: number): number | undefined;
  stop(): void;
}

export async function watchScreen(): Promise<ScreenChanges> {
  const tool = spawn(TOOL, [], { stdio: ["ignore", "pipe", "inherit"] });
  const changes: Array<[at: number, ...rect: ScreenRect]> = [];
  let rest = "";
  await new Promise<void>((ready, fail) => {
    tool.once("error", fail);
    tool.once("exit", (code) => fail(new Error(`screen_changes ended (${code})`)));
    tool.stdout.on("data", (chunk: Buffer) => {
      const lines = (rest + chunk.toString()).split("\n");
      rest = lines.pop()!;
      for (const line of lines) {
        if (line === "ready") ready();
        const fields = line.split(" ").map(Number);
        if (fields.length === 5) changes.push(fields as [number, ...ScreenRect]);
      }
    });
  });
  const meets = ([x, y, w, h]: ScreenRect, [cx, cy, cw, ch]: ScreenRect) => cx < x + w && cx + cw > x && cy < y + h && cy + ch > y;
  return {
    firstOver(rect, since, within = 1000) {
      const change = changes.find(([at, ...area]) => at >= since && meets(rect, area));
      return change && change[0] - since <= within ? change[0] - since : undefined;
    },
    stop: () => void tool.kill(),
  };
}
