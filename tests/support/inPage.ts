import type { Page } from "playwright-core";
import type { DrivenPage } from "./webdriver";

// Probes that run inside the page, the same code in Chromium (through playwright's evaluate)
// and in WebKitGTK (through a WebDriver script). A probe travels as its source text, so it must
// be self-contained: it may use the page's globals and its one argument, never a binding of the
// module it is written in. The argument and the result must survive JSON.
export type InPage<A, R> = (arg: A) => R | Promise<R>;

/** A page that runs probes, whichever engine holds it. */
export interface ProbeTarget {
  run<A, R>(probe: InPage<A, R>, arg: A): Promise<R>;
}

export function chromiumTarget(page: Page): ProbeTarget {
  return {
    run: <A, R>(probe: InPage<A, R>, arg: A) => page.evaluate(probe as (arg: unknown) => R | Promise<R>, arg as unknown),
  };
}

// WebDriver takes scripts, not functions, so the probe's source is spliced into the script. A
// rejection comes back as a value and is thrown here with the page's own message.
export function webKitTarget(page: DrivenPage): ProbeTarget {
  return {
    async run<A, R>(probe: InPage<A, R>, arg: A): Promise<R> {
      const result = await page.executeAsync<{ ok: R } | { error: string }>(
        `const done = arguments[arguments.length - 1];
         const arg = arguments[0];
         Promise.resolve()
           .then(() => (${probe.toString()})(arg))
           .then((ok) => done({ ok }), (e) => done({ error: String(e) }));`,
        arg,
      );
      if ("error" in result) throw new Error(result.error);
      return result.ok;
    },
  };
}

// Calls a function of one of the page's globals (window.gallery, window.iconPage) by name and
// awaits it in the page. A long list of byte values (a picture's pixels) comes back as base64:
// as a list of numbers each driver spends seconds on every picture, minutes on a busy machine.
const callGlobal: InPage<[string, string, unknown[]], unknown> = async ([global, name, args]) => {
  const result = await (window as unknown as Record<string, Record<string, (...a: unknown[]) => unknown>>)[global]![name]!(...args);
  if (!Array.isArray(result) || result.length < 4096 || !result.every((v) => Number.isInteger(v) && v >= 0 && v <= 255)) return result;
  let text = "";
  for (let at = 0; at < result.length; at += 0x8000) text += String.fromCharCode(...(result.slice(at, at + 0x8000) as number[]));
  return { byteList: btoa(text) };
};

const isByteList = (value: unknown): value is { byteList: string } =>
  typeof value === "object" &&
  value !== null &&
  Object.keys(value).length === 1 &&
  typeof (value as { byteList?: unknown }).byteList === "string";

/** A caller of the functions of the page's global `global`, by name. */
export function globalCaller(global: string, target: () => ProbeTarget) {
  return async <T = unknown>(name: string, ...args: unknown[]): Promise<T> => {
    const result = await target().run(callGlobal, [global, name, args]);
    return (isByteList(result) ? [...Buffer.from(result.byteList, "base64")] : result) as T;
  };
}
