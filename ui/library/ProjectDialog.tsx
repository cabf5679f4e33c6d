import { useEffect, useRef, type FormEvent } from "react";
import { translate } from "../foundation/i18n";
import { useModal } from "../foundation/useModal";
import type { ProjectDialog as Dialog } from "./homeChoices";

export interface ProjectDialogProps {
  dialog: Dialog;
  typedName: string;
  onTypedName: (name: string) => void;
  onCancel: () => void;
  onSubmit: () => void;
}

const HEADINGS = { create: "New project", rename: "Rename project", remove: "Delete project?" } as const;

// The modal form of creating, renaming and deleting a project. A press on the backdrop does
// nothing; Cancel or Escape closes it, and a refused action leaves it open with the name typed.
export function ProjectDialog({ dialog, typedName, onTypedName, onCancel, onSubmit }: ProjectDialogProps) {
  const form = useModal<HTMLFormElement>(onCancel);
  const name = useRef<HTMLInputElement>(null);
  // The suggested name is selected as the dialog opens, so that typing replaces it.
  useEffect(() => name.current?.select(), []);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <div className="dialog-backdrop">
      <form ref={form} className="project-dialog" role="dialog" aria-modal="true" aria-labelledby="dialog-title" onSubmit={submit}>
        <h2 id="dialog-title">{translate(HEADINGS[dialog.kind])}</h2>
        {dialog.kind === "remove" ? (
          <p>{translate("Delete “{name}” and its local data? This cannot be undone.", { name: dialog.project.name })}</p>
        ) : (
          <label>
            {translate("Project name")}
            <input ref={name} value={typedName} required onChange={(event) => onTypedName(event.target.value)} />
          </label>
        )}
        <div className="dialog-actions">
          <button type="button" onClick={onCancel}>
            {translate("Cancel")}
          </button>
          <button type="submit">{translate(dialog.kind === "remove" ? "Delete" : "Save")}</button>
        </div>
      </form>
    </div>
  );
}
