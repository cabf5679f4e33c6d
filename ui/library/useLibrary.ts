// The one hook of the root view: the library state of the page and the view's own choices,
// changed only through the transitions of library.ts, bundle.ts and homeChoices.ts. Every
// transition starts from the latest state, so that actions in one event see each other.

import { useCallback, useMemo, useRef, useState } from "react";
import { saveOrDownload } from "../bridge";
import { translate } from "../foundation/i18n";
import { pageRecordStore } from "../foundation/storage";
import { exportProject, importProject, type BundleFile } from "./bundle";
import {
  createProject,
  initialLibraryState,
  newProjectId,
  openProject,
  toggleFavorite,
  type LibraryEnv,
  type LibraryState,
  type LibraryView,
  type Outcome,
  type ProjectEntry,
  type ProjectSeed,
} from "./library";
import { submitProjectDialog, type LibraryTab, type ProjectDialog } from "./homeChoices";

export const pageLibraryEnv: LibraryEnv = { store: pageRecordStore, now: () => Date.now(), newId: () => newProjectId() };

export interface RootViewState {
  library: LibraryState;
  libraryTab: LibraryTab;
  search: string;
  dialog: ProjectDialog | null;
  typedName: string;
}

export function useLibrary(env: LibraryEnv = pageLibraryEnv, reopened = false) {
  const [root, setRoot] = useState<RootViewState>(() => ({
    library: initialLibraryState(env.store, reopened),
    libraryTab: "all",
    search: "",
    dialog: null,
    typedName: "",
  }));
  const latest = useRef(root);
  const update = useCallback((change: (current: RootViewState) => RootViewState) => {
    latest.current = change(latest.current);
    setRoot(latest.current);
  }, []);

  const actions = useMemo(() => {
    const setLibrary = (library: LibraryState) => update((current) => ({ ...current, library }));
    const run = (operation: (library: LibraryState) => Outcome): boolean => {
      const outcome = operation(latest.current.library);
      setLibrary(outcome.state);
      return outcome.ok;
    };
    const show = (view: LibraryView, project: ProjectEntry | null) =>
      update((current) => ({ ...current, library: { ...current.library, view, currentProject: project } }));
    return {
      /** Back to the library's first tab; the search stays. */
      goHome: () =>
        update((current) => ({ ...current, libraryTab: "all", library: { ...current.library, view: "home", currentProject: null } })),
      /** Another view of the open project. */
      showView: (view: LibraryView) => show(view, latest.current.library.currentProject),
      /** The install panel without a project. */
      showInstall: () => show("sync", null),
      setTab: (libraryTab: LibraryTab) => update((current) => ({ ...current, libraryTab })),
      setSearch: (search: string) => update((current) => ({ ...current, search })),
      setTypedName: (typedName: string) => update((current) => ({ ...current, typedName })),
      open: (entry: ProjectEntry) => setLibrary(openProject(latest.current.library, entry, env)),
      toggleFavorite: (entry: ProjectEntry) => run((library) => toggleFavorite(library, entry, env)),
      create: (name: string, view: LibraryView, seed?: ProjectSeed) => run((library) => createProject(library, name, view, seed, env)),
      promptCreate: (view: LibraryView, name = translate("New project"), seed?: ProjectSeed) =>
        update((current) => ({ ...current, typedName: name, dialog: { kind: "create", view, seed } })),
      promptRename: (project: ProjectEntry) =>
        update((current) => ({ ...current, typedName: project.name, dialog: { kind: "rename", project } })),
      promptDelete: (project: ProjectEntry) => update((current) => ({ ...current, dialog: { kind: "remove", project } })),
      closeDialog: () => update((current) => ({ ...current, dialog: null })),
      submitDialog: () => {
        const current = latest.current;
        const outcome = submitProjectDialog(current.library, current.dialog, current.typedName, env);
        update((state) => ({ ...state, library: outcome.state, dialog: outcome.close ? null : state.dialog }));
      },
      importFile: async (file: BundleFile | null | undefined) => {
        // The file is read before the project is added: the list it joins is the one of that moment.
        const imported = await importProject(() => latest.current.library, file, env);
        setLibrary(imported);
      },
      exportEntry: async (entry: ProjectEntry) => {
        const notice = await exportProject(entry, env.store, saveOrDownload);
        if (notice !== null) update((current) => ({ ...current, library: { ...current.library, libraryNotice: notice } }));
      },
    };
  }, [env, update]);

  return { root, ...actions };
}
