import type { ReactNode } from "react";
import { AiModeView, type AiProject } from "../assistant";
import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import type { IconTemplate } from "../icon";
import { IconTemplatePicker } from "./IconTemplatePicker";
import type { LibraryTab } from "./homeChoices";
import { ScreenshotTemplatePicker } from "./ScreenshotTemplatePicker";

export interface HomeViewProps {
  tab: LibraryTab;
  onTab: (tab: LibraryTab) => void;
  onAiCreate: (project: AiProject) => boolean;
  onIconTemplate: (template: IconTemplate) => void;
  onScreenshotTemplate: (theme: string, palette: number, name: string) => void;
  /** The project page of the "All" and "Favorites" tabs. */
  projects: ReactNode;
}

const ITEMS: readonly (readonly [LibraryTab, string, string] | "label")[] = [
  ["all", "grid", "All"],
  ["favorites", "fav", "Favorites"],
  "label",
  ["ai", "sparkle", "AI mode"],
  ["icons", "rect", "Icon templates"],
  ["shots", "themes", "Screenshot templates"],
];

// The start view: the side bar of library tabs beside the chosen tab's page.
export function HomeView({ tab, onTab, onAiCreate, onIconTemplate, onScreenshotTemplate, projects }: HomeViewProps) {
  return (
    <div className="library">
      <aside className="library-sidebar">
        {ITEMS.map((item) =>
          item === "label" ? (
            <div key="label" className="library-label">
              {translate("Start")}
            </div>
          ) : (
            <button key={item[0]} type="button" className={item[0] === tab ? "active" : undefined} onClick={() => onTab(item[0])}>
              <Icon name={item[1]} size={16} />
              {translate(item[2])}
            </button>
          ),
        )}
      </aside>
      <main className="library-main">
        <div className="library-inner">
          {tab === "ai" && <AiModeView onCreate={onAiCreate} />}
          {tab === "icons" && <IconTemplatePicker onPick={onIconTemplate} />}
          {tab === "shots" && <ScreenshotTemplatePicker onPick={onScreenshotTemplate} />}
          {(tab === "all" || tab === "favorites") && projects}
        </div>
      </main>
    </div>
  );
}
