import "./foundation/i18n";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./library/App";
import "./assets/styles.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
