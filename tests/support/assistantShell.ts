import { deflateSync } from "node:zlib";
import { PNG } from "pngjs";
import { PNG_SIGNATURE, pngChunk as chunk } from "./pngChunks";

// A stand-in for the desktop shell's assistant commands, answered from fixtures, and the
// pictures those fixtures serve. `fakeAssistantShell` travels into the page as its source text
// (an init script in Chromium, a WebDriver script in WebKitGTK): it is self-contained and its
// argument survives JSON. Every call is logged as the host would read it, through JSON.

export interface SiteAnswer {
  /** The final address after redirects; the requested one when absent. */
  url?: string;
  /** The page's text, or an image's data URL. */
  body?: string;
  /** The host's sentence. */
  reject?: string;
}

export interface GenerateAnswer {
  value?: string;
  reject?: string;
  /** Keep the call open until `fake.release()`. */
  hold?: boolean;
}

export interface ShellFixtures {
  /** Sets the shell flag; without it the stand-in still logs every call that reaches it. */
  shell: boolean;
  /** `ai_status` answers in turn (the last one repeats); a string rejects. */
  statuses: (unknown[] | string)[];
  site: Record<string, SiteAnswer>;
  generate?: GenerateAnswer[];
  /** `ai_set_key` answers in turn: null succeeds, a string rejects. */
  keys?: (string | null)[];
}

export interface ShellCall {
  name: string;
  args: Record<string, unknown>;
}

export function fakeAssistantShell(fixtures: ShellFixtures): void {
  const log: ShellCall[] = [];
  const held: (() => void)[] = [];
  const statuses = [...fixtures.statuses];
  const generate = [...(fixtures.generate ?? [])];
  const keys = [...(fixtures.keys ?? [])];
  const page = window as unknown as Record<string, unknown>;
  if (fixtures.shell) page.__QUILLARY_SHELL__ = true;
  const answer = (name: string, args: Record<string, unknown>): Promise<unknown> => {
    if (name === "ai_status") {
      const next = statuses.length > 1 ? statuses.shift()! : statuses[0]!;
      return typeof next === "string" ? Promise.reject(next) : Promise.resolve(next);
    }
    if (name === "ai_set_key") {
      const next = keys.shift() ?? null;
      return next === null ? Promise.resolve(null) : Promise.reject(next);
    }
    if (name === "ai_fetch") {
      const url = String(args.url);
      const found = fixtures.site[url];
      if (!found) return Promise.reject("The address answered HTTP 404.");
      if (found.reject !== undefined) return Promise.reject(found.reject);
      return Promise.resolve({ url: found.url ?? url, body: found.body ?? "" });
    }
    if (name === "ai_generate") {
      const next = generate.shift();
      if (!next) return Promise.reject(`unexpected call ${name}`);
      const settle = () => (next.reject !== undefined ? Promise.reject(next.reject) : Promise.resolve(next.value));
      return next.hold ? new Promise((done) => held.push(() => done(settle()))) : settle();
    }
    return Promise.reject(`unexpected call ${name}`);
  };
  page.__quillary = {
    invoke(name: string, args: Record<string, unknown>) {
      // Read the way the host reads the call: a lone surrogate would not survive its JSON reader.
      const text = JSON.stringify(args);
      log.push({ name, args: JSON.parse(text) as Record<string, unknown> });
      if (/\\ud[89a-f][0-9a-f]{2}/i.test(text)) return Promise.reject("invalid args: the call is no valid JSON");
      return answer(name, args);
    },
  };
  page.fake = { log, release: () => held.splice(0).forEach((go) => go()) };
}

export type Rgba = [number, number, number, number];

/** A PNG data URL of the given size, each pixel from `pixel(x, y)`. */
export function pngDataUrl(width: number, height: number, pixel: (x: number, y: number) => Rgba): string {
  const png = new PNG({ width, height });
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) png.data.set(pixel(x, y), 4 * (y * width + x));
  return `data:image/png;base64,${PNG.sync.write(png).toString("base64")}`;
}

/** A black one-bit PNG that declares a huge size in a few kilobytes. */
export function hugePngDataUrl(side: number): string {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([1, 0, 0, 0, 0], 8); // one bit, grey
  const rows = Buffer.alloc((Math.ceil(side / 8) + 1) * side);
  const bytes = Buffer.concat([
    PNG_SIGNATURE,
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${bytes.toString("base64")}`;
}

export const svgDataUrl = (svg: string) => `data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}`;

const DETAILS: Record<string, [ready: string, missing: string]> = {
  codex: ["ChatGPT account connected in Codex.", "Codex CLI not found. Install it and run `codex login`."],
  claude: ["Claude account connected in Claude Code.", "Claude Code not found. Install it and run `claude auth login`."],
  openai: ["Key saved in the system password vault.", "No key saved."],
  openrouter: ["Key saved in the system password vault.", "No key saved."],
};

/** A provider status list, as the host words it: the given ids ready. */
export function providerStatuses(ready: string[] = []): unknown[] {
  return Object.entries(DETAILS).map(([id, [yes, no]]) => ({ id, ready: ready.includes(id), detail: ready.includes(id) ? yes : no }));
}
