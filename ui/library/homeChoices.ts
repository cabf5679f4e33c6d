// The home view's choices as pure functions: which cards the project page lists, how a
// card dates its project, and what submitting the project dialog does to the library.

import { translate } from "../foundation/i18n";
import {
  createProject,
  deleteProject,
  renameProject,
  type LibraryEnv,
  type LibraryState,
  type LibraryView,
  type ProjectEntry,
  type ProjectSeed,
} from "./library";

export type LibraryTab = "all" | "favorites" | "ai" | "icons" | "shots";

export type ProjectDialog =
  | { kind: "create"; view: LibraryView; seed?: ProjectSeed }
  | { kind: "rename"; project: ProjectEntry }
  | { kind: "remove"; project: ProjectEntry };

/** The entries of the project page, in library order: favourites only on that tab, names containing the search. */
export function visibleEntries(entries: readonly ProjectEntry[], tab: LibraryTab, search: string, locale: string): ProjectEntry[] {
  const wanted = search.toLocaleLowerCase(locale);
  return entries.filter(
    (entry) => (tab !== "favorites" || entry.favorite === true) && String(entry.name).toLocaleLowerCase(locale).includes(wanted),
  );
}

/**
 * The calendar date of `updated` in the locale, or the empty text for a value that is no date
 * (a stored entry is not checked beyond its id and name, and formatting such a value throws).
 */
export function editedDate(updated: unknown, locale: string): string {
  if (typeof updated !== "number" || Number.isNaN(new Date(updated).getTime())) return "";
  try {
    return dateFormat(locale).format(updated);
  } catch {
    return "";
  }
}

// Making a date format costs milliseconds; a home view of many cards formats with one per locale.
const dateFormats = new Map<string, Intl.DateTimeFormat>();

function dateFormat(locale: string): Intl.DateTimeFormat {
  let format = dateFormats.get(locale);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { day: "numeric", month: "numeric", year: "numeric" });
    dateFormats.set(locale, format);
  }
  return format;
}

export function editedLine(updated: unknown, locale: string): string {
  return translate("Edited {date}", { date: editedDate(updated, locale) });
}

export interface DialogOutcome {
  state: LibraryState;
  /** The dialog closes only when its action was done. */
  close: boolean;
}

/** Runs the open dialog's action with the typed name; a refused action keeps the dialog open. */
export function submitProjectDialog(state: LibraryState, dialog: ProjectDialog | null, typedName: string, env: LibraryEnv): DialogOutcome {
  if (!dialog) return { state, close: false };
  if (dialog.kind === "remove") {
    const removed = deleteProject(state, dialog.project, env);
    return { state: removed.state, close: removed.ok };
  }
  const name = typedName.trim();
  if (name === "") return { state, close: false };
  const outcome =
    dialog.kind === "create" ? createProject(state, name, dialog.view, dialog.seed, env) : renameProject(state, dialog.project, name, env);
  return { state: outcome.state, close: outcome.ok };
}
