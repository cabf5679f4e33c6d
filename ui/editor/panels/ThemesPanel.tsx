// The themes gallery: regenerate the current document from a theme and one of its palettes.

import "./panels.css";
import "./cards.css";
import { useState, type KeyboardEvent } from "react";
import { pageDrawQueue } from "../../foundation/drawQueue";
import { translate, uiLanguage } from "../../foundation/i18n";
import { Icon, PanelHead } from "../../foundation/kit";
import { themePreview } from "../../document/formats";
import { appGeneration } from "../../document/generation";
import { cachedDocument } from "../../generator/generate";
import { themeCatalogue, type Theme } from "../../generator/themes";
import { backgroundCss } from "../../render/background";
import type { EditorApi } from "../editorApi";
import { SlideThumbnails } from "../SlideThumbnails";
import { useRenderEnv } from "../useRenderEnv";

const categoryLabel = (id: string) => themeCatalogue(uiLanguage).categories.find(([category]) => category === id)?.[1] ?? "";

function ThemeCard({ api, theme }: { api: EditorApi; theme: Theme }) {
  const env = useRenderEnv();
  const { doc } = api;
  const selected = doc.theme === theme.id;
  const palette = selected ? doc.palette : 0;
  const wideThumb = Math.round(Math.min(262, (150 * doc.ref.w) / doc.ref.h));
  // A hundred small slides: drawn in the page's queue, those in view first and one per turn, so
  // that opening the editor shows its own slides at once rather than after the whole gallery.
  const queue = pageDrawQueue();
  const choose = () => {
    if (!selected) api.applyTheme(theme.id, 0);
  };
  return (
    <div
      role="button"
      tabIndex={0}
      className={selected ? "vq-theme on" : "vq-theme"}
      onClick={choose}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key === "Enter" && event.target === event.currentTarget) choose();
      }}
    >
      {api.layouts ? (
        <SlideThumbnails
          doc={cachedDocument({ theme: theme.id, palette, ref: doc.ref, model: api.model, layout: api.layouts.current, ...appGeneration })}
          count={1}
          width={wideThumb}
          queue={queue}
        />
      ) : (
        <SlideThumbnails doc={themePreview(theme.id, palette, api.model)} count={3} width={78} queue={queue} />
      )}
      <div className="vq-theme-meta">
        <div>
          <b>{theme.name}</b>
          <small>{categoryLabel(theme.category)}</small>
        </div>
        <div className="vq-dots">
          {theme.palettes.map((option, index) => (
            <button
              key={index}
              type="button"
              title={option.name}
              aria-label={option.name}
              className={selected && index === doc.palette ? "on" : undefined}
              style={{ background: backgroundCss(env, option.bg) }}
              onClick={(event) => {
                event.stopPropagation();
                api.applyTheme(theme.id, index);
              }}
            />
          ))}
        </div>
      </div>
    </div>
  );
}

export interface ThemesGalleryProps {
  api: EditorApi;
  /** "all" or a theme category id. */
  filter: string;
  setFilter(filter: string): void;
}

/** The gallery under a category filter; the panel keeps the filter. */
export function ThemesGallery({ api, filter, setFilter }: ThemesGalleryProps) {
  const { themes, categories } = themeCatalogue(uiLanguage);
  const shown = filter === "all" ? themes : themes.filter((theme) => theme.category === filter);
  const chips: (readonly [string, string])[] = [["all", translate("All")], ...categories];
  return (
    <>
      <PanelHead title={translate("Themes")} note={translate("{n} sets", { n: themes.length })} />
      <div className="vq-chips">
        {chips.map(([id, label]) => (
          <button key={id} type="button" className={filter === id ? "on" : undefined} onClick={() => setFilter(id)}>
            {label}
          </button>
        ))}
      </div>
      {filter === "all" && (
        <button
          type="button"
          className={api.doc.theme === "blank" ? "vq-theme blank on" : "vq-theme blank"}
          onClick={() => api.applyTheme("blank", 0)}
        >
          <span className="vq-blank-art">
            <Icon name="plus" />
          </span>
          <span className="vq-theme-meta">
            <span>
              <b>{translate("Start blank")}</b>
              <small>{translate("Empty devices, plain text")}</small>
            </span>
          </span>
        </button>
      )}
      {shown.map((theme) => (
        <ThemeCard key={theme.id} api={api} theme={theme} />
      ))}
      <p className="vq-note">
        {translate("Applying a theme keeps your screenshots. Every layer stays editable; the text returns to the theme sample.")}
      </p>
    </>
  );
}

export function ThemesPanel({ api }: { api: EditorApi }) {
  const [filter, setFilter] = useState("all");
  return <ThemesGallery api={api} filter={filter} setFilter={setFilter} />;
}
