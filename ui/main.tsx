import "./foundation/i18n";
import "./foundation/fonts.css";
import "./foundation/tokens.css";
import "./foundation/base.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
