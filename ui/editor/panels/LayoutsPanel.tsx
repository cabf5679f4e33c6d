// The templates panel: re-lay the banner (or a mockup scene) with another layout.

import "./panels.css";
import "./cards.css";
import { useMemo } from "react";
import { translate } from "../../foundation/i18n";
import { PanelHead } from "../../foundation/kit";
import { appGeneration } from "../../document/generation";
import { cachedDocument } from "../../generator/generate";
import type { EditorApi } from "../editorApi";
import { SlideThumbnails } from "../SlideThumbnails";

export function LayoutsPanel({ api }: { api: EditorApi }) {
  const { doc, model, layouts } = api;
  const list = layouts?.list;
  const brandText = JSON.stringify(doc.brand ?? null);
  const previews = useMemo(
    () =>
      (list ?? []).map((layout) => ({
        ...cachedDocument({
          theme: doc.theme,
          palette: doc.palette,
          ref: doc.ref,
          model,
          layout: layout.id,
          brand: doc.brand,
          ...appGeneration,
        }),
        bg: doc.bg,
      })),
    // The brand is compared by its text: an equal palette rebuilt by an edit keeps the previews.
    [list, doc.theme, doc.palette, doc.ref, model, doc.bg, brandText],
  );
  if (!layouts) return null;
  const width = Math.round(Math.min(124, (150 * doc.ref.w) / doc.ref.h));
  return (
    <>
      <PanelHead title={translate("Templates")} note={translate("{n} compositions", { n: layouts.list.length })} />
      <div className="vq-layouts">
        {layouts.list.map((layout, i) => {
          const on = layout.id === layouts.current;
          return (
            <button
              key={layout.id}
              type="button"
              className={on ? "vq-layout on" : "vq-layout"}
              aria-pressed={on}
              onClick={() => layouts.apply(layout.id)}
            >
              <SlideThumbnails doc={previews[i]!} count={1} width={width} />
              <b>{layout.name}</b>
              <small>{layout.note}</small>
            </button>
          );
        })}
      </div>
      <p className="vq-note">
        {translate("Switching templates keeps your screenshots, text and background. Colors come from the current theme; change it in ")}
        <b>{translate("Themes")}</b>.
      </p>
    </>
  );
}
