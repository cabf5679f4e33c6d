import { useMemo, useState, type KeyboardEvent } from "react";
import { themePreview } from "../document";
import { pageDrawQueue } from "../foundation/drawQueue";
import { translate, uiLanguage } from "../foundation/i18n";
import { themeCatalogue, type Theme } from "../generator";
import { backgroundCss } from "../render/background";
import { SlideThumbnails } from "../editor/SlideThumbnails";
import { CategoryChips } from "./CategoryChips";
import { useRenderEnv } from "../editor/useRenderEnv";

export interface ScreenshotTemplatePickerProps {
  onPick: (theme: string, palette: number, name: string) => void;
}

// The gallery of screenshot themes. Each card previews its theme in the palette chosen with the
// card's dots; pressing the card (or Enter on the card itself) hands the choice to the root view.
export function ScreenshotTemplatePicker({ onPick }: ScreenshotTemplatePickerProps) {
  const [category, setCategory] = useState("");
  const [palettes, setPalettes] = useState<Record<string, number>>({});
  const { themes, categories } = themeCatalogue(uiLanguage);
  const shown = themes.filter((theme) => category === "" || theme.category === category);
  return (
    <>
      <header className="library-top">
        <div>
          <h1>{translate("Screenshot templates")}</h1>
          <p>{translate("Ready-made sets of store screenshots. Open one to see it with your own app.")}</p>
        </div>
      </header>
      <CategoryChips items={categories} value={category} onChange={setCategory} />
      <div className="tpl-grid shots">
        {shown.map((theme) => (
          <ThemeCard
            key={theme.id}
            theme={theme}
            palette={palettes[theme.id] ?? 0}
            onPalette={(index) => setPalettes((current) => ({ ...current, [theme.id]: index }))}
            onPick={onPick}
          />
        ))}
      </div>
    </>
  );
}

interface ThemeCardProps {
  theme: Theme;
  palette: number;
  onPalette: (index: number) => void;
  onPick: ScreenshotTemplatePickerProps["onPick"];
}

function ThemeCard({ theme, palette, onPalette, onPick }: ThemeCardProps) {
  const env = useRenderEnv();
  const pick = () => onPick(theme.id, palette, theme.name);
  // A new document only when the palette changes: a new one would draw the card again.
  const doc = useMemo(() => themePreview(theme.id, palette, "iphone"), [theme.id, palette]);
  const onKeyDown = (event: KeyboardEvent) => {
    // Enter on a palette dot is the dot's own press. The key's default is cancelled: it would
    // otherwise go on to the dialog's name field, focused meanwhile, and submit it at once.
    if (event.key !== "Enter" || event.target !== event.currentTarget) return;
    event.preventDefault();
    pick();
  };
  const categoryLabel = themeCatalogue(uiLanguage).categories.find(([id]) => id === theme.category)?.[1] ?? "";
  return (
    <div className="tpl-card" role="button" tabIndex={0} onClick={pick} onKeyDown={onKeyDown}>
      <SlideThumbnails doc={doc} count={3} width={92} queue={pageDrawQueue()} />
      <div className="tpl-meta">
        <strong>{theme.name}</strong>
        <div className="vq-dots">
          {theme.palettes.map((entry, index) => (
            <button
              key={index}
              type="button"
              className={index === palette ? "on" : undefined}
              title={entry.name}
              aria-label={translate("Palette {name}", { name: entry.name })}
              style={{ background: backgroundCss(env, entry.bg) }}
              onClick={(event) => {
                event.stopPropagation();
                onPalette(index);
              }}
            />
          ))}
        </div>
      </div>
      <small>
        {categoryLabel}
        {" · 5 screenshots · "}
        {theme.palettes[palette]?.name ?? ""}
      </small>
    </div>
  );
}
