import { useEffect } from "react";
import { ScreenshotEditor } from "./screenshots/ScreenshotEditor";

// The root view. Until the project library arrives it shows the screenshot editor on its
// default project, so that the window opens on an editor.
export function App() {
  useEffect(() => {
    document.documentElement.dataset.mounted = "true";
    window.dispatchEvent(new Event("quillary:mounted"));
  }, []);
  return <ScreenshotEditor />;
}
