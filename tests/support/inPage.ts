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
