import "./foundation/i18n";
import "./foundation/fonts.css";
import "./foundation/tokens.css";
import "./foundation/base.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { pageFaceWait, renderAfterFace } from "./app/interfaceFace";
import { titleFileChoosers } from "./bridge";
import { translate } from "./foundation/i18n";

// The shell titles the page's own file inputs by what they open.
titleFileChoosers({ picture: translate("Open picture"), pictures: translate("Open pictures"), project: translate("Open project file") });

renderAfterFace(
  () =>
    createRoot(document.getElementById("root")!).render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  pageFaceWait(),
);
