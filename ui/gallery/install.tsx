import "../foundation/i18n";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { InstallPanel } from "../install";
import "../assets/styles.css";

// The install panel alone, for tests that drive it with a stand-in for the shell. Leaving the
// panel and coming back is `show(false)` then `show(true)`: the panel is mounted anew.

declare global {
  interface Window {
    installPage: { show(visible: boolean): void };
  }
}

const root = createRoot(document.getElementById("root")!);

function show(visible: boolean) {
  root.render(<StrictMode>{visible ? <InstallPanel /> : <p>home</p>}</StrictMode>);
}

window.installPage = { show };
show(true);
document.documentElement.dataset.mounted = "true";
