import { shellFlag, shellInvoke, type InvokeArgs, type InvokeOptions } from "./shell";

export type { InvokeOptions } from "./shell";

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

// Sends one command to the host. Resolves with the command's JSON result; rejects with the
// host's English sentence (a string), or, outside the shell, with the engine's error.
export function invokeHost<T = unknown>(name: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  try {
    return shellInvoke(name, args, options) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

export function isDesktopShell(): boolean {
  return shellFlag();
}

export function openDialog(options: DialogOptions = {}): Promise<string | null> {
  return invokeHost<string | null>("plugin:dialog|open", { options });
}

export function saveDialog(options: DialogOptions = {}): Promise<string | null> {
  return invokeHost<string | null>("plugin:dialog|save", { options });
}

export function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  return invokeHost<void>("plugin:fs|write_file", bytes, {
    headers: { path: encodeURIComponent(path), options: "" },
  });
}
