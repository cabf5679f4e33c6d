// The project library: the list of projects in storage, the three record keys of a project, and
// the operations on the list as transitions of the root view's library state. Nothing here draws.

import { translate } from "../foundation/i18n";
import { parseRecord } from "../foundation/jsonDepth";
import { recordVersion, type RecordStore } from "../foundation/storage";
import { removeCardPicture } from "./cardPicture";

export const libraryKey = "corvane-projects-v1";

export interface ProjectEntry {
  id: string;
  name: string;
  favorite: boolean;
  updated: number;
  [extra: string]: unknown;
}

export type LibraryView = "home" | "icon" | "screenshots" | "mockups" | "sync";

export interface LibraryState {
  entries: readonly ProjectEntry[];
  /** Fixed at start: the stored list could not be read, so it is never written. */
  libraryUnreadable: boolean;
  libraryNotice: string;
  currentProject: ProjectEntry | null;
  view: LibraryView;
}

/** What the operations need of the world: the store, the clock and new ids. */
export interface LibraryEnv {
  store: RecordStore;
  now(): number;
  newId(): string;
}

import { projectKeys } from "./projectKeys";

export { projectKeys };

export const unreadableLibraryNotice = "The saved library is unreadable. The original data was kept; the library cannot be changed.";

function isEntryLike(item: unknown): boolean {
  if (typeof item !== "object" || item === null || Array.isArray(item)) return false;
  const record = item as Record<string, unknown>;
  return typeof record.id === "string" && typeof record.name === "string";
}

/** The stored list, or null when it is unreadable (a missing or empty value is an empty list). */
export function readLibrary(store: RecordStore): ProjectEntry[] | null {
  let text: string | null;
  try {
    text = store.read(libraryKey);
  } catch {
    return null;
  }
  let value: unknown;
  try {
    value = parseRecord(text || "[]");
  } catch {
    return null;
  }
  return Array.isArray(value) && value.every(isEntryLike) ? (value as ProjectEntry[]) : null;
}

/** Told when the page was opened again after its engine process stopped. */
export const reopenedNotice = "The page stopped and was reopened with your last saved work.";

/** The state of the root view at start; `reopened` when the page comes back after it stopped. */
export function initialLibraryState(store: RecordStore, reopened = false): LibraryState {
  const entries = readLibrary(store);
  return {
    entries: entries ?? [],
    libraryUnreadable: entries === null,
    libraryNotice: entries === null ? translate(unreadableLibraryNotice) : reopened ? translate(reopenedNotice) : "",
    currentProject: null,
    view: "home",
  };
}

export interface Outcome {
  state: LibraryState;
  ok: boolean;
}

/** Writes the whole list; a success replaces it in memory and clears any notice. */
export function saveLibrary(state: LibraryState, entries: readonly ProjectEntry[], env: LibraryEnv): Outcome {
  if (state.libraryUnreadable) return { state, ok: false };
  let kept: boolean;
  try {
    kept = env.store.write(libraryKey, JSON.stringify(entries)).ok;
  } catch {
    // A list that cannot be serialised or a store that throws: the stored list stays as it was.
    kept = false;
  }
  if (!kept) return { state: { ...state, libraryNotice: translate("Could not save the library. Check the available space.") }, ok: false };
  return { state: { ...state, entries, libraryNotice: "" }, ok: true };
}

/** Removes the three records of a project; a refused removal leaves that key. */
export function removeProjectRecords(id: string, store: RecordStore): void {
  for (const key of projectKeys(id)) {
    try {
      store.remove(key);
    } catch {
      // Nothing else can be done for that key; the others are still removed.
    }
  }
}

/** Writes a new project's first records from its id; throws when a write fails. */
export type ProjectSeed = (id: string) => void;

/** Adds a project in front of the list, seeded when a seed is given, and opens it. */
export function createProject(
  state: LibraryState,
  name: string,
  view: LibraryView,
  seed: ProjectSeed | undefined,
  env: LibraryEnv,
): Outcome {
  // A library that cannot be written gets no records either.
  if (state.libraryUnreadable) return { state, ok: false };
  const entry: ProjectEntry = { id: env.newId(), name, favorite: false, updated: env.now() };
  if (seed) {
    try {
      seed(entry.id);
    } catch {
      removeProjectRecords(entry.id, env.store);
      return { state: { ...state, libraryNotice: translate("Could not create the project. Check the available space.") }, ok: false };
    }
  }
  const saved = saveLibrary(state, [entry, ...state.entries], env);
  if (!saved.ok) {
    removeProjectRecords(entry.id, env.store);
    return saved;
  }
  return { state: { ...saved.state, currentProject: entry, view }, ok: true };
}

/** The editor a project opens in: by the records it has (an empty text counts as present). */
export function firstView(id: string, store: RecordStore): LibraryView {
  const present = projectKeys(id).map((key) => {
    try {
      // A store that keeps versions tells presence without reading a record of tens of megabytes.
      const version = recordVersion(store, key);
      return version === undefined ? store.read(key) !== null : version !== null;
    } catch {
      return false;
    }
  });
  if (present[1]) return "screenshots";
  if (present[2]) return "mockups";
  if (present[0]) return "icon";
  return "screenshots";
}

export function openProject(state: LibraryState, entry: ProjectEntry, env: LibraryEnv): LibraryState {
  return { ...state, currentProject: entry, view: firstView(entry.id, env.store) };
}

function replaced(entries: readonly ProjectEntry[], entry: ProjectEntry): ProjectEntry[] {
  return entries.map((item) => (item.id === entry.id ? entry : item));
}

export function renameProject(state: LibraryState, entry: ProjectEntry, name: string, env: LibraryEnv): Outcome {
  const renamed = { ...entry, name, updated: env.now() };
  const saved = saveLibrary(state, replaced(state.entries, renamed), env);
  if (!saved.ok) return saved;
  const current = saved.state.currentProject?.id === entry.id ? renamed : saved.state.currentProject;
  return { state: { ...saved.state, currentProject: current }, ok: true };
}

/**
 * Writes the list without the project first, then removes its records. The card's picture goes
 * before either: it is a cache of the records' drawing, remade when missing, so a refused list
 * write loses nothing by it.
 */
export function deleteProject(state: LibraryState, entry: ProjectEntry, env: LibraryEnv): Outcome {
  if (!state.libraryUnreadable) removeCardPicture(env.store, entry.id);
  const saved = saveLibrary(
    state,
    state.entries.filter((item) => item.id !== entry.id),
    env,
  );
  if (!saved.ok) return saved;
  removeProjectRecords(entry.id, env.store);
  if (saved.state.currentProject?.id !== entry.id) return saved;
  return { state: { ...saved.state, currentProject: null, view: "home" }, ok: true };
}

export function toggleFavorite(state: LibraryState, entry: ProjectEntry, env: LibraryEnv): Outcome {
  const current = state.entries.find((item) => item.id === entry.id) ?? entry;
  return saveLibrary(state, replaced(state.entries, { ...current, favorite: !current.favorite }), env);
}

const hex = (bytes: Uint8Array) => Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");

/**
 * A random version-4 UUID in lower case. The engine's own needs a secure context; elsewhere (a
 * plain browser on an http address) it is built from random bytes.
 */
export function newProjectId(cryptoApi: Pick<Crypto, "getRandomValues"> & { randomUUID?: () => string } = globalThis.crypto): string {
  if (typeof cryptoApi.randomUUID === "function") return cryptoApi.randomUUID();
  const bytes = cryptoApi.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const text = hex(bytes);
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}
