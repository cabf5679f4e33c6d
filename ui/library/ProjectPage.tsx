import { startTransition, useEffect, useState, type ChangeEvent } from "react";
import { translate, uiLocale } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import type { BundleFile } from "./bundle";
import type { ProjectEntry } from "./library";
import { ProjectThumb } from "./ProjectThumb";
import { editedLine } from "./homeChoices";

export interface ProjectPageProps {
  /** The whole library, to tell an empty library from an empty result. */
  entries: readonly ProjectEntry[];
  visible: readonly ProjectEntry[];
  search: string;
  onSearch: (text: string) => void;
  onImport: (file: BundleFile | undefined) => void;
  onStartAi: () => void;
  onCreate: (view: "screenshots" | "mockups") => void;
  onInstall: () => void;
  onOpen: (entry: ProjectEntry) => void;
  onFavorite: (entry: ProjectEntry) => void;
  onExport: (entry: ProjectEntry) => void;
  onRename: (entry: ProjectEntry) => void;
  onDelete: (entry: ProjectEntry) => void;
}

// The cards that the product's window shows when the page opens: their stored pictures are shown
// in the page's first frame. A larger window has the others shown once the queue finds them in view.
const EAGER_CARDS = 8;
// The cards made with the page's first frame, enough to fill a large window. A long library's
// others stand as empty boxes of a card's size, so that the page has its length from the start,
// and become cards a few at a time in the turns after it: the first frame and the first click
// wait on the cards in view only.
const FIRST_CARDS = 12;
const MORE_CARDS = 8;

function useMadeCards(total: number): number {
  const [made, setMade] = useState(FIRST_CARDS);
  useEffect(() => {
    if (made < total) startTransition(() => setMade((count) => count + MORE_CARDS));
  }, [made, total]);
  return made;
}

// The library's "All" and "Favorites" page: import and search, the start cards, the projects.
export function ProjectPage(props: ProjectPageProps) {
  const made = useMadeCards(props.visible.length);
  const chosen = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    props.onImport(file);
    // Emptied so that the same file can be chosen again.
    event.target.value = "";
  };
  const cards = [
    {
      className: "ai",
      icon: "sparkle",
      title: "Create with AI",
      line: "Enter the site: the AI builds the icon, screenshots, banner and copy.",
      action: "Open AI mode →",
      press: props.onStartAi,
    },
    {
      icon: "device",
      title: "Create screenshots",
      line: "Store images and banner, with ready-made themes and layouts.",
      action: "Start →",
      press: () => props.onCreate("screenshots"),
    },
    {
      icon: "mockup",
      title: "Create mockups",
      line: "Phone, tablet, laptop and browser in ready-made scenes.",
      action: "Start →",
      press: () => props.onCreate("mockups"),
    },
    {
      icon: "apply",
      title: "Apply to the app",
      line: "Preview, backup and undo in local projects.",
      action: "Select project →",
      press: props.onInstall,
    },
  ];
  return (
    <>
      <header className="library-top">
        <div>
          <h1>{translate("Projects")}</h1>
          <p>{translate("Screenshots, mockups and icons for your app, ready for the store.")}</p>
        </div>
        <div className="library-tools">
          <label className="header-action">
            {translate("Import project")}
            <input type="file" accept=".json,application/json" hidden onChange={chosen} />
          </label>
          <input
            type="search"
            placeholder={translate("Search projects")}
            aria-label={translate("Search projects")}
            value={props.search}
            onChange={(event) => props.onSearch(event.target.value)}
          />
        </div>
      </header>
      <div className="home-cards">
        {cards.map((card) => (
          <button key={card.title} type="button" className={card.className} onClick={card.press}>
            <span className="card-shot">
              <Icon name={card.icon} size={20} />
            </span>
            <strong>{translate(card.title)}</strong>
            <small>{translate(card.line)}</small>
            <span>{translate(card.action)}</span>
          </button>
        ))}
      </div>
      <h2>{translate("Library")}</h2>
      {props.visible.length > 0 ? (
        <div className="project-grid">
          {props.visible.map((entry, index) =>
            index < made ? (
              <ProjectCard key={entry.id} entry={entry} eager={index < EAGER_CARDS} {...props} />
            ) : (
              <div key={entry.id} className="project-card-coming" aria-hidden="true" />
            ),
          )}
        </div>
      ) : (
        <p className="library-empty">{translate(props.entries.length > 0 ? "No projects found." : "Create a project to start.")}</p>
      )}
    </>
  );
}

function ProjectCard({
  entry,
  eager,
  onOpen,
  onFavorite,
  onExport,
  onRename,
  onDelete,
}: ProjectPageProps & { entry: ProjectEntry; eager: boolean }) {
  const favorite = entry.favorite === true;
  return (
    <article className="project-card">
      <button type="button" className="project-open" onClick={() => onOpen(entry)}>
        <ProjectThumb id={entry.id} eager={eager} />
        <strong>{entry.name}</strong>
        <small>{editedLine(entry.updated, uiLocale)}</small>
      </button>
      <div className="project-actions">
        <button
          type="button"
          aria-label={translate(favorite ? "Remove from favorites" : "Add to favorites")}
          onClick={() => onFavorite(entry)}
        >
          {favorite ? "★" : "☆"}
        </button>
        <button type="button" onClick={() => onExport(entry)}>
          {translate("Export")}
        </button>
        <button type="button" onClick={() => onRename(entry)}>
          {translate("Rename")}
        </button>
        <button type="button" onClick={() => onDelete(entry)}>
          {translate("Delete")}
        </button>
      </div>
    </article>
  );
}
