// The page-side interface that the desktop shell places in the page before any of our own
// scripts run. It is the only place that names the shell's globals.

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export type InvokeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

interface ShellInterface {
  invoke(name: string, args: InvokeArgs, options?: InvokeOptions): Promise<unknown>;
}

/** The titles of the page's own file choosers (its file inputs), by what they open. */
export interface ChooserTitles {
  picture: string;
  pictures: string;
  project: string;
}

declare global {
  interface Window {
    __QUILLARY_SHELL__?: boolean;
    __quillary?: ShellInterface;
    // Set by the page, read by the shell when one of the page's file choosers opens.
    __quillaryChooserTitles?: ChooserTitles;
  }
}

export function shellFlag(): boolean {
  return typeof window !== "undefined" && Boolean(window.__QUILLARY_SHELL__);
}

// Outside the shell this throws the engine's own TypeError for the missing object, which
// the caller's promise turns into a rejection.
export function setChooserTitles(titles: ChooserTitles): void {
  window.__quillaryChooserTitles = titles;
}

export function shellInvoke(name: string, args: InvokeArgs, options?: InvokeOptions): Promise<unknown> {
  return (window as Window).__quillary!.invoke(name, args, options);
}
