// The root of both scene editors: the editor family's frame, which takes files dropped anywhere
// on the editor. Each of the kit's components imports the sheets it draws with; the frame brings
// all five in the family's order (the frame and its controls, the body, the footer and floating
// layers, the panels' controls, then the cards and the narrow windows' rules, which override the
// others). An editor imports the frame before any other part of the kit, so that the order holds
// on its page whichever component comes next.

import "./editor.css";
import "./stage.css";
import "./overlays.css";
import "./panels/panels.css";
import "./panels/cards.css";
import type { ReactNode } from "react";
import type { useDropVeil } from "./useDropVeil";

export interface EditorFrameProps {
  /** The handlers of the page-wide file drop. */
  drop: ReturnType<typeof useDropVeil>["handlers"];
  children: ReactNode;
}

export function EditorFrame({ drop, children }: EditorFrameProps) {
  return (
    <div className="vq-app" onDragEnter={drop.onDragOver} onDragOver={drop.onDragOver} onDragLeave={drop.onDragLeave} onDrop={drop.onDrop}>
      {children}
    </div>
  );
}
