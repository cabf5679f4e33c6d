import { setLanguage, translate, uiLanguage } from "../foundation/i18n";
import type { LibraryView, ProjectEntry } from "../library/library";

export interface AppHeaderProps {
  project: ProjectEntry | null;
  view: LibraryView;
  onHome: () => void;
  onView: (view: LibraryView) => void;
  onRename: (project: ProjectEntry) => void;
}

const EDITORS: readonly (readonly [LibraryView, string])[] = [
  ["icon", translate("Icon")],
  ["screenshots", "Screenshots"],
  ["mockups", "Mockups"],
  ["sync", translate("Apply")],
];

const LANGUAGES = [
  ["en", "English"],
  ["pt", "Português"],
] as const;

// The bar above every view: the brand (back to the library), the open project's editors, the
// interface language and the project's rename.
export function AppHeader({ project, view, onHome, onView, onRename }: AppHeaderProps) {
  return (
    <header className="app-header">
      <button type="button" className="app-brand" aria-label={translate("Back to the library")} onClick={onHome}>
        <i />
        {project ? (
          <span>
            <em>{translate("Projects /")}</em> {project.name}
          </span>
        ) : (
          "Quillary"
        )}
      </button>
      {project && (
        <nav aria-label={translate("Editors")}>
          {EDITORS.map(([target, label]) => (
            <button key={target} type="button" className={target === view ? "selected" : undefined} onClick={() => onView(target)}>
              {label}
            </button>
          ))}
        </nav>
      )}
      <div className="header-right">
        <select
          className="header-action"
          aria-label={translate("Language")}
          value={uiLanguage}
          onChange={(event) => setLanguage(event.target.value)}
        >
          {LANGUAGES.map(([code, label]) => (
            <option key={code} value={code}>
              {label}
            </option>
          ))}
        </select>
        {project ? (
          <button type="button" className="header-action" onClick={() => onRename(project)}>
            {translate("Rename")}
          </button>
        ) : (
          <span className="app-local">{translate("Local editing")}</span>
        )}
      </div>
    </header>
  );
}
