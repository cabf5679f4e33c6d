// The project bundle file: one JSON text carrying a project's name and its three records exactly
// as they are stored. An import is checked whole before anything is written, and a failure on the
// way removes every record it wrote.

import { translate } from "../foundation/i18n";
import { jsonDeeperThan, parseRecord, RecordTooDeep } from "../foundation/jsonDepth";
import type { RecordStore } from "../foundation/storage";
import { projectKeys, saveLibrary, type LibraryEnv, type LibraryState, type ProjectEntry } from "./library";

export const bundleFormat = "corvane-assets";
export const bundleLimit = 50 * 1024 * 1024;

export interface ProjectBundle {
  format: typeof bundleFormat;
  version: 1;
  name: string;
  icon: string | null;
  screenshots: string | null;
  mockups: string | null;
}

/** The bundle text of a project: its stored records, or null where it has none. */
export function bundleText(entry: ProjectEntry, store: RecordStore): string {
  const [icon, screenshots, mockups] = projectKeys(entry.id).map((key) => store.read(key));
  const bundle: ProjectBundle = {
    format: bundleFormat,
    version: 1,
    name: entry.name,
    icon: icon ?? null,
    screenshots: screenshots ?? null,
    mockups: mockups ?? null,
  };
  return JSON.stringify(bundle);
}

/** The file name of a project's bundle. */
export function bundleFileName(name: string): string {
  return `${name.replace(/[/\\:]/g, "-")}.corvane.json`;
}

/** A failure of the import with its reason, already in the interface language. */
export class ImportFailure extends Error {}

const isTextOrNull = (value: unknown) => value === null || typeof value === "string";

/**
 * The checked bundle of a parsed file; throws an `ImportFailure`, or the parser's error for a
 * record. A record nested too deeply for its editor to read makes the whole bundle invalid.
 */
export function checkBundle(value: unknown): ProjectBundle {
  const record = (typeof value === "object" && value !== null && !Array.isArray(value) ? value : {}) as Record<string, unknown>;
  const valid =
    record.format === bundleFormat &&
    record.version === 1 &&
    typeof record.name === "string" &&
    record.name.trim() !== "" &&
    "icon" in record &&
    isTextOrNull(record.icon) &&
    "screenshots" in record &&
    isTextOrNull(record.screenshots) &&
    (record.mockups === undefined || isTextOrNull(record.mockups));
  if (!valid) throw new ImportFailure(translate("Invalid project format."));
  const bundle: ProjectBundle = {
    format: bundleFormat,
    version: 1,
    name: (record.name as string).trim(),
    icon: record.icon as string | null,
    screenshots: record.screenshots as string | null,
    mockups: (record.mockups as string | null | undefined) ?? null,
  };
  for (const text of [bundle.icon, bundle.screenshots, bundle.mockups]) {
    if (text === null) continue;
    if (jsonDeeperThan(text)) throw new ImportFailure(translate("Invalid project format."));
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) throw new ImportFailure(translate("Invalid editor data."));
  }
  return bundle;
}

function parsedBundle(text: string): unknown {
  try {
    return parseRecord(text);
  } catch (error) {
    if (error instanceof RecordTooDeep) throw new ImportFailure(translate("Invalid project format."));
    throw error;
  }
}

/** The file as the import sees it: its size first, its text only when needed. */
export interface BundleFile {
  size: number;
  text(): Promise<string>;
}

function reasonOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/**
 * Adds the project of a bundle file in front of the list, without opening it. A failure removes
 * every record written for it and sets the import notice with its reason. `current` may be a
 * function giving the state of the moment, read again once the file's text has arrived.
 */
export async function importProject(
  current: LibraryState | (() => LibraryState),
  file: BundleFile | null | undefined,
  env: LibraryEnv,
): Promise<LibraryState> {
  const latest = typeof current === "function" ? current : () => current;
  let state = latest();
  if (!file || state.libraryUnreadable) return state;
  const written: string[] = [];
  try {
    if (file.size > bundleLimit) throw new ImportFailure(translate("File larger than 50 MB."));
    const text = await file.text();
    // The list may have changed while the file was read: the project joins the list of now.
    state = latest();
    const bundle = checkBundle(parsedBundle(text));
    const entry: ProjectEntry = { id: env.newId(), name: bundle.name, favorite: false, updated: env.now() };
    const keys = projectKeys(entry.id);
    written.push(...keys);
    [bundle.icon, bundle.screenshots, bundle.mockups].forEach((text, index) => {
      if (text === null) return;
      const result = env.store.write(keys[index]!, text);
      if (!result.ok) throw result.error;
    });
    const saved = saveLibrary(state, [entry, ...state.entries], env);
    if (!saved.ok) throw new ImportFailure(translate("Not enough space to save the project."));
    return saved.state;
  } catch (error) {
    for (const key of written) {
      try {
        env.store.remove(key);
      } catch {
        // A key that cannot be removed stays; the others still go.
      }
    }
    return { ...state, libraryNotice: translate("Could not import the project. {reason}", { reason: reasonOf(error) }) };
  }
}

/**
 * Saves the project's bundle through `save`; gives the notice to show when that failed, or null.
 * A cancelled save dialog is no failure.
 */
export async function exportProject(
  entry: ProjectEntry,
  store: RecordStore,
  save: (blob: Blob, fileName: string, title: string) => Promise<void>,
): Promise<string | null> {
  try {
    await save(
      new Blob([bundleText(entry, store)], { type: "application/json" }),
      bundleFileName(entry.name),
      translate("Save project file"),
    );
    return null;
  } catch {
    return translate("Could not export the project.");
  }
}
