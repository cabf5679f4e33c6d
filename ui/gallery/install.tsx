import "../foundation/i18n";
import "./productStyles";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { InstallPanel } from "../install";

// The install panel alone, for tests that drive it with a stand-in for the shell. Leaving the
// panel and coming back is `show(false)` then `show(true)`: every showing is a new panel.

declare global {
  interface Window {
    installPage: { show(visible: boolean): void };
  }
}

const root = createRoot(document.getElementById("root")!);
let showing = 0;

function show(visible: boolean) {
  if (visible) showing += 1;
  root.render(<StrictMode>{visible ? <InstallPanel key={showing} /> : <p>home</p>}</StrictMode>);
}

window.installPage = { show };
show(true);
document.documentElement.dataset.mounted = "true";
