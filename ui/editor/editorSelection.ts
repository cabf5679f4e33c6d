// What is selected in a scene editor: a slide, and a layer of it or none.

export interface EditorSelection {
  /** Index of the selected slide (0 based). */
  slide: number;
  /** Id of the selected layer, or null. */
  layer: string | null;
}

export type SetSelection = (next: EditorSelection | ((old: EditorSelection) => EditorSelection)) => void;
