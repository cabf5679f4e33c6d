import { useEffect, useState } from "react";
import type { AiProject } from "../assistant";
import { isEntryTarget } from "../editor/keyboard";
import { RenderEnvContext } from "../editor/useRenderEnv";
import { uiLanguage, uiLocale } from "../foundation/i18n";
import { IconEditor, type IconTemplate } from "../icon";
import { InstallPanel } from "../install";
import { MockupsEditor } from "../mockups/MockupsEditor";
import { ScreenshotEditor } from "../screenshots/ScreenshotEditor";
import "./frame.css";
import "../library/library.css";
import { AppHeader } from "./AppHeader";
import { ErrorBoundary } from "./ErrorBoundary";
import { HomeView } from "../library/HomeView";
import type { LibraryView, ProjectEntry } from "../library/library";
import { ProjectDialog } from "../library/ProjectDialog";
import { ProjectPage } from "../library/ProjectPage";
import { visibleEntries } from "../library/homeChoices";
import { assistantSeed, iconTemplateSeed, screenshotTemplateSeed } from "../library/seeds";
import { pageLibraryEnv, useLibrary } from "../library/useLibrary";
import { createRenderEnv } from "../render/env";

// The host opens the page with "?reopened" when it comes back after its engine process stopped.
// The address is set back at once, so that a later reload (a change of language) does not say it again.
function takeReopened(): boolean {
  if (typeof location === "undefined" || !new URLSearchParams(location.search).has("reopened")) return false;
  history.replaceState(history.state, "", location.pathname);
  return true;
}
const reopened = takeReopened();

// Select-all belongs to text fields: elsewhere it would select the interface's own labels.
function keepSelectAllInFields(event: KeyboardEvent) {
  if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "a" && !isEntryTarget(event.target)) event.preventDefault();
}

// The frame of the whole interface: header, notice line, project dialog and the view below.
export function App() {
  const library = useLibrary(pageLibraryEnv, reopened);
  const { root } = library;
  const { view, currentProject, libraryNotice, entries } = root.library;
  const store = pageLibraryEnv.store;
  // Every slide the page draws shares one render environment: one probe, one set of caches, the
  // interface language for the sample screens' texts.
  const [renderEnv] = useState(() => createRenderEnv({ language: uiLanguage }));

  useEffect(() => {
    // Tests and the start-up benchmark wait for this.
    document.documentElement.dataset.mounted = "true";
    performance.mark("quillary:mounted");
    window.dispatchEvent(new Event("quillary:mounted"));
  }, []);
  useEffect(() => {
    document.addEventListener("keydown", keepSelectAllInFields);
    return () => document.removeEventListener("keydown", keepSelectAllInFields);
  }, []);

  const projects = (
    <ProjectPage
      entries={entries}
      visible={visibleEntries(entries, root.libraryTab, root.search, uiLocale)}
      search={root.search}
      onSearch={library.setSearch}
      onImport={(file) => void library.importFile(file)}
      onStartAi={() => library.setTab("ai")}
      onCreate={(target) => library.promptCreate(target)}
      onInstall={library.showInstall}
      onOpen={library.open}
      onFavorite={library.toggleFavorite}
      onExport={(entry) => void library.exportEntry(entry)}
      onRename={library.promptRename}
      onDelete={library.promptDelete}
    />
  );
  const home = (
    <HomeView
      tab={root.libraryTab}
      onTab={library.setTab}
      onAiCreate={(project: AiProject) => library.create(project.name, "screenshots", assistantSeed(project, store))}
      onIconTemplate={(template: IconTemplate) => library.promptCreate("icon", template.name, iconTemplateSeed(template, store))}
      onScreenshotTemplate={(theme, palette, name) =>
        library.promptCreate("screenshots", name, screenshotTemplateSeed(theme, palette, store))
      }
      projects={projects}
    />
  );
  // A failure below the header starts afresh with every other view, project or library tab.
  const bodyKey = `${view}:${currentProject?.id ?? ""}:${view === "home" ? root.libraryTab : ""}`;

  return (
    <RenderEnvContext.Provider value={renderEnv}>
      <div className="app-shell">
        <AppHeader project={currentProject} view={view} onHome={library.goHome} onView={library.showView} onRename={library.promptRename} />
        {libraryNotice !== "" && (
          <p role="alert" className="app-error">
            {libraryNotice}
          </p>
        )}
        {root.dialog && (
          <ProjectDialog
            dialog={root.dialog}
            typedName={root.typedName}
            onTypedName={library.setTypedName}
            onCancel={library.closeDialog}
            onSubmit={library.submitDialog}
          />
        )}
        <ErrorBoundary key={bodyKey}>{view === "home" ? home : <ProjectBody view={view} project={currentProject} />}</ErrorBoundary>
      </div>
    </RenderEnvContext.Provider>
  );
}

// The view of an open project, or the install panel on its own; each editor is bound to its
// project's id, so another project mounts a fresh one.
function ProjectBody({ view, project }: { view: LibraryView; project: ProjectEntry | null }) {
  if (!project) return view === "sync" ? <InstallPanel /> : null;
  const { id, name } = project;
  if (view === "icon") return <IconEditor key={id} projectId={id} appName={name} />;
  if (view === "screenshots") return <ScreenshotEditor key={id} projectId={id} appName={name} />;
  if (view === "mockups") return <MockupsEditor key={id} projectId={id} appName={name} />;
  return <InstallPanel />;
}
