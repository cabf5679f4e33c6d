// How the panels write fields of the layer they show: one history step per call, its undo key
// made of the layer id and a key field, so that a slider dragged through many values is one
// step. A field given as undefined is removed from the layer. The edit names the layer of the
// panel's render, the one whose values its fields show: a change that arrives after another
// layer was selected, before the panel has rendered it, still goes to the layer it was made on.

import type { EditorApi } from "../editorApi";
import type { Layer } from "../../document/scene/layers";
import { localizedFields } from "./textRules";

export type LayerFields = Record<string, unknown>;

/** The panel's view of the editor: the layer it shows and the edits that name a layer. */
export type ShownLayer = Pick<EditorApi, "layer" | "slideIndex" | "setLayerAt">;

/** The layer with `fields` assigned; undefined values remove the field. */
export function assignFields(layer: Layer, fields: LayerFields): void {
  const target = layer as unknown as Record<string, unknown>;
  for (const [name, value] of Object.entries(fields)) {
    if (value === undefined) delete target[name];
    else target[name] = value;
  }
}

/** Sets fields of the shown layer under the key "<layer id>:<keyField>" ("layer:<layer id>" without a key field). */
export function setFields(api: ShownLayer, fields: LayerFields, keyField?: string): void {
  const layer = api.layer;
  if (!layer) return;
  const key = keyField === undefined ? `layer:${layer.id}` : `${layer.id}:${keyField}`;
  api.setLayerAt(api.slideIndex, layer.id, (target) => assignFields(target, fields), key);
}

/**
 * Writes a text typed into `field` of the shown layer, in the editor's language (the other
 * languages' texts as the edit finds them), under the key "<layer id>:<field>"; `live` for a
 * field that shows its text before the editor renders it.
 */
export function setText(
  api: ShownLayer & Pick<EditorApi, "locale" | "baseLocale" | "setLayerLive">,
  field: string,
  value: string,
  live = false,
): void {
  const layer = api.layer;
  if (!layer) return;
  const { locale, baseLocale } = api;
  const mutation = (target: Layer) => assignFields(target, localizedFields(target, field, value, locale, baseLocale));
  (live ? api.setLayerLive : api.setLayerAt)(api.slideIndex, layer.id, mutation, `${layer.id}:${field}`);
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
