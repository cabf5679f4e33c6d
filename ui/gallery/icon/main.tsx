import "../../foundation/i18n";
import "../productStyles";
import { StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { IconEditor } from "../../icon/IconEditor";
import { createIconPageApi, type IconPageApi } from "./api";

// A test-only page that mounts the icon editor alone, with the project id and name of the
// address ("?project=ID&name=NAME"); without a project it stays empty until a script mounts
// one, so that tests can prepare the storage first. window.iconPage drives it.

declare global {
  interface Window {
    iconPage: IconPageApi;
  }
}

let root: Root | undefined;

function mount(projectId: string, appName?: string): void {
  root?.unmount();
  root = createRoot(document.getElementById("root")!);
  root.render(
    <StrictMode>
      <IconEditor key={projectId} projectId={projectId} appName={appName} />
    </StrictMode>,
  );
}

window.iconPage = createIconPageApi(mount);
const address = new URLSearchParams(location.search);
const project = address.get("project");
if (project !== null) mount(project, address.get("name") ?? undefined);
document.documentElement.dataset.iconPageReady = "true";
