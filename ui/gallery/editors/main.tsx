// The editors' test page: by its address ("?harness=<name>", or "?editor=screenshots" or
// "?editor=mockups" with "&project=<id>&name=<app name>") it mounts one editor or harness
// and gives tests and benchmarks a script interface (window.gallery). Later editors add their
// entry to `harnesses`.

import "../productStyles";
import { StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import { editableProject } from "../../document/editable";
import { newScreenshotProject, type ScreenshotProject } from "../../document/project";
import { fontsOfDoc, loadFonts } from "../../render/fonts";
import { imagesOfDoc, waitForImages } from "../../render/images";
import { EditingHarness, type EditingHandle } from "./EditingHarness";
import { editorsApi, type MountOptions } from "./api";
import { benchDrawOnly, benchStorePackage, prepareStoreBench } from "./storeBench";
import { typingBench } from "./typingBench";
import { addSlide } from "../../screenshots/editorOps";
import { ScreenshotEditor } from "../../screenshots/ScreenshotEditor";
import { MockupsEditor } from "../../mockups/MockupsEditor";
import { capturingExport } from "./mockupsCapture";
import { RenderEnvContext } from "../../editor/useRenderEnv";
import { pageEnv } from "../pageEnv";

/** A generated project whose set has `slides` slides. */
export function generatedProject(slides = 5): ScreenshotProject {
  let project = newScreenshotProject();
  for (let n = 5; n < slides; n++) project = addSlide(project, "set");
  return project;
}

const handle: { current: EditingHandle | null } = { current: null };
let root: Root | null = null;
let generation = 0;

/** Mounts the editing harness anew on the project (a generated one when null). */
async function mountEditing(project: ScreenshotProject | null, options: MountOptions = {}): Promise<void> {
  // As the editor does: a loaded record gets what it lacks before editing starts.
  const value = editableProject({ project: project ?? generatedProject(options.slides), protected: false }).project;
  const docs = [value.banner, ...Object.values(value.profiles)];
  await Promise.all(docs.map((doc) => loadFonts(fontsOfDoc(doc))));
  await waitForImages(
    pageEnv,
    docs.flatMap((doc) => imagesOfDoc(doc)),
  );
  root ??= createRoot(document.getElementById("editor")!);
  generation += 1;
  flushSync(() =>
    root!.render(
      <StrictMode>
        <RenderEnvContext.Provider value={pageEnv}>
          <EditingHarness
            key={generation}
            initial={value}
            cssWidth={options.cssWidth ?? 240}
            mode={options.mode ?? "set"}
            handle={handle}
          />
        </RenderEnvContext.Provider>
      </StrictMode>,
    ),
  );
  document.documentElement.dataset.mounted = "true";
}

/** Mounts the screenshot editor on a project id and name, as the root view does. */
function mountScreenshotEditor(projectId: string | null, appName: string | null): void {
  root ??= createRoot(document.getElementById("editor")!);
  generation += 1;
  handle.current = null;
  flushSync(() =>
    root!.render(
      <StrictMode>
        <RenderEnvContext.Provider value={pageEnv}>
          <ScreenshotEditor key={generation} projectId={projectId ?? undefined} appName={appName ?? undefined} />
        </RenderEnvContext.Provider>
      </StrictMode>,
    ),
  );
  document.documentElement.dataset.mounted = "true";
}

/**
 * Mounts the mockups editor on a project id and name, as the root view does; with `capture` its
 * exports are kept for the page's script instead of being saved (window.gallery.savedFiles()).
 */
function mountMockupsEditor(projectId: string, appName: string, capture: boolean): void {
  root ??= createRoot(document.getElementById("editor")!);
  generation += 1;
  handle.current = null;
  const services = capture ? { exportEnvironment: capturingExport } : undefined;
  flushSync(() =>
    root!.render(
      <StrictMode>
        <RenderEnvContext.Provider value={pageEnv}>
          <MockupsEditor key={generation} projectId={projectId} appName={appName} services={services} />
        </RenderEnvContext.Provider>
      </StrictMode>,
    ),
  );
  document.documentElement.dataset.mounted = "true";
}

const params = new URLSearchParams(location.search);
(window as unknown as { gallery: unknown }).gallery = {
  ...editorsApi(handle, mountEditing),
  ...typingBench((projectId) => mountScreenshotEditor(projectId, null)),
  generatedProject,
  prepareStoreBench,
  benchDrawOnly,
  benchStorePackage,
};
document.documentElement.dataset.galleryReady = "true";
if (params.get("editor") === "screenshots") mountScreenshotEditor(params.get("project"), params.get("name"));
else if (params.get("editor") === "mockups")
  mountMockupsEditor(params.get("project") ?? "p", params.get("name") ?? "", params.has("capture"));
else if (params.get("harness") === "editing") void mountEditing(null, { cssWidth: Number(params.get("width")) || undefined });
