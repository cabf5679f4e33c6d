import { useState, type DragEvent } from "react";

const carriesFiles = (event: DragEvent) => [...event.dataTransfer.types].includes("Files");

/**
 * The page-wide file drop of a scene editor: the veil shows while files are dragged over the
 * editor and no slide canvas has claimed them (a canvas shows its own target), hides when the
 * drag leaves the editor, and a drop that no canvas handled hands its files on.
 */
export function useDropVeil(onFiles: (files: File[]) => void) {
  const [veil, setVeil] = useState(false);
  const handlers = {
    onDragOver(event: DragEvent) {
      if (!carriesFiles(event)) return;
      if (event.defaultPrevented) return setVeil(false);
      event.preventDefault();
      setVeil(true);
    },
    onDragLeave(event: DragEvent<HTMLElement>) {
      const into = event.relatedTarget as Node | null;
      if (!(into && event.currentTarget.contains(into))) setVeil(false);
    },
    onDrop(event: DragEvent) {
      if (event.defaultPrevented) return;
      event.preventDefault();
      setVeil(false);
      const files = [...event.dataTransfer.files];
      if (files.length > 0) onFiles(files);
    },
  };
  return { veil, handlers };
}
