// How the panels write fields of the selected layer: one history step per call, its undo key
// made of the layer id and a key field, so that a slider dragged through many values is one
// step. A field given as undefined is removed from the layer.

import type { EditorApi } from "../editorApi";
import type { Layer } from "../../render/types";

export type LayerFields = Record<string, unknown>;

/** The layer with `fields` assigned; undefined values remove the field. */
export function assignFields(layer: Layer, fields: LayerFields): void {
  const target = layer as unknown as Record<string, unknown>;
  for (const [name, value] of Object.entries(fields)) {
    if (value === undefined) delete target[name];
    else target[name] = value;
  }
}

/** Sets fields of the selected layer under the key "<layer id>:<keyField>"; without a key field, the editor's own key. */
export function setFields(api: Pick<EditorApi, "layer" | "setLayer">, fields: LayerFields, keyField?: string): void {
  const layer = api.layer;
  if (!layer) return;
  api.setLayer((target) => assignFields(target, fields), keyField === undefined ? undefined : `${layer.id}:${keyField}`);
}

/** Opens the chooser for one picture, adds it to the uploads and hands on its reference. */
export function pickOnePicture(api: Pick<EditorApi, "pickFiles" | "addFiles">, use: (ref: string) => void): void {
  api.pickFiles(
    false,
    (files) =>
      void api.addFiles(files).then((refs) => {
        if (refs[0]) use(refs[0]);
      }),
  );
}
