import type { HostArgs, HostCommand, HostResult } from "./commands";
import { setChooserTitles, shellFlag, shellInvoke, type ChooserTitles, type InvokeArgs, type InvokeOptions } from "./shell";

export type { ChooserTitles, InvokeOptions } from "./shell";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface DialogOptions {
  multiple?: boolean;
  directory?: boolean;
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

// Commands without arguments may leave the argument object out; the bridge then sends {}.
type ArgumentList<K extends HostCommand> =
  Record<string, never> extends HostArgs<K> ? [args?: HostArgs<K>, options?: InvokeOptions] : [args: HostArgs<K>, options?: InvokeOptions];

// Any shell command, the dialog and file services included. Outside the shell the missing
// interface throws the engine's own error, which becomes the promise's rejection.
function callShell(name: string, args: InvokeArgs, options?: InvokeOptions): Promise<unknown> {
  try {
    return shellInvoke(name, args, options);
  } catch (error) {
    return Promise.reject(error);
  }
}

// Sends one of the host commands. Resolves with the command's JSON result; rejects with the
// host's English sentence (a string), or, outside the shell, with the engine's error.
export function invokeHost<K extends HostCommand>(name: K, ...[args, options]: ArgumentList<K>): Promise<HostResult<K>> {
  return callShell(name, args ?? {}, options) as Promise<HostResult<K>>;
}

export function isDesktopShell(): boolean {
  return shellFlag();
}

// Resolves with the chosen path, a list of paths when `multiple` is set, or null when the
// user cancels.
export function openDialog(options: DialogOptions = {}): Promise<string | string[] | null> {
  return callShell("plugin:dialog|open", { options }) as Promise<string | string[] | null>;
}

export function saveDialog(options: DialogOptions = {}): Promise<string | null> {
  return callShell("plugin:dialog|save", { options }) as Promise<string | null>;
}

/**
 * Gives the shell the titles of the page's own file choosers (its file inputs), which it shows by
 * what a chooser opens; the page's own dialogs pass theirs with each call.
 */
export function titleFileChoosers(titles: ChooserTitles): void {
  if (shellFlag()) setChooserTitles(titles);
}

export function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  return callShell("plugin:fs|write_file", bytes, {
    headers: { path: encodeURIComponent(path), options: "" },
  }) as Promise<void>;
}

/** A file being written in parts; it replaces its target only when committed. */
export interface FileStream {
  append(bytes: Uint8Array): Promise<void>;
  commit(): Promise<void>;
  abort(): Promise<void>;
}

const NO_BYTES = new Uint8Array(0);

// One step of the streamed file write: the same service as the whole-file write, told the step
// and the write's number in its headers.
function streamStep(headers: Record<string, string>, bytes: Uint8Array = NO_BYTES): Promise<unknown> {
  return callShell("plugin:fs|write_file", bytes, { headers: { options: "", ...headers } });
}

/**
 * Starts a write of `path` (a path the save dialog gave) in parts: the host gathers them in a
 * temporary file beside the target, renames it over the target on `commit`, and removes it on
 * `abort` or when a part fails.
 */
export async function openFileStream(path: string): Promise<FileStream> {
  const id = String(await streamStep({ stream: "open", path: encodeURIComponent(path) }));
  return {
    append: async (bytes) => void (await streamStep({ stream: "append", id }, bytes)),
    commit: async () => void (await streamStep({ stream: "commit", id })),
    abort: async () => void (await streamStep({ stream: "abort", id })),
  };
}
