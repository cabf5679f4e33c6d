// The editor's upload operations: image files into the project's uploads (one history step per
// file), and the hidden file chooser that the editor view places once in its markup.

import { createElement, useCallback, useRef, type ReactElement, type RefObject } from "react";
import { newId } from "../generator/ids";
import { setUploads } from "../render/images";
import { downscaleImage, readUploads } from "./uploads";
import { useRenderEnv } from "./useRenderEnv";

export interface UploadOperations {
  addFiles(files: readonly File[]): Promise<string[]>;
  pickFiles(multiple: boolean, callback: (files: File[]) => void): void;
  input: ReactElement;
}

export function useUploads<P extends { uploads: Record<string, string> }>(
  commit: (change: (project: P) => P) => void,
  projectRef: RefObject<P>,
  notify: (text: string) => void,
): UploadOperations {
  const env = useRenderEnv();
  const latest = useRef({ commit, notify });
  latest.current = { commit, notify };
  const inputRef = useRef<HTMLInputElement>(null);
  const pending = useRef<((files: File[]) => void) | null>(null);

  const addFiles = useCallback(
    (files: readonly File[]) =>
      readUploads<P>(files, {
        read: (file) => downscaleImage(file, 2400),
        newId,
        commit: (change) => latest.current.commit(change),
        notify: (text) => latest.current.notify(text),
        done: () => setUploads(env, projectRef.current.uploads),
      }),
    [env, projectRef],
  );

  const pickFiles = useCallback((multiple: boolean, callback: (files: File[]) => void) => {
    const input = inputRef.current;
    if (!input) return;
    input.multiple = multiple;
    pending.current = callback;
    input.click();
  }, []);

  const onChange = useCallback((event: { currentTarget: HTMLInputElement }) => {
    const files = [...(event.currentTarget.files ?? [])];
    event.currentTarget.value = "";
    const callback = pending.current;
    pending.current = null;
    if (callback && files.length > 0) callback(files);
  }, []);

  const input = useRef<ReactElement | null>(null);
  input.current ??= createElement("input", { ref: inputRef, type: "file", accept: "image/*", hidden: true, onChange });
  return { addFiles, pickFiles, input: input.current };
}
