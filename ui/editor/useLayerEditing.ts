// Layer operations of an editor view and its keyboard shortcuts. The document edits live in
// documentEdits.ts and the key table in keyboard.ts; this hook binds them to the editor's
// latest document and selection, and keeps the in-memory layer clipboard.

import { useCallback, useEffect, useRef } from "react";
import { translate } from "../foundation/i18n";
import { newId as makeId } from "../generator/ids";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import { deepClone } from "../document/clone";
import {
  appendLayer,
  duplicateLayer,
  editLayer,
  findLayer,
  offsetCopy,
  removeLayer as removeFrom,
  restackLayer,
} from "../document/documentEdits";
import type { EditorSelection } from "./editorSelection";
import { keyAction, type KeyCommand } from "./keyboard";

export interface LayerEditingOptions {
  /** Runs the mutation on a copy of the current document and commits it as one step. */
  editDoc(mutation: (doc: SceneDocument) => void, key?: string, at?: number): void;
  /** A layer edit for a field typed into: the editor renders after the paint. `editDoc` without it. */
  editLayerLive?(slide: number, layerId: string, mutation: (layer: Layer) => void, key: string): void;
  /** The latest current document. */
  current(): SceneDocument;
  selRef: { readonly current: EditorSelection };
  setSel(next: EditorSelection | ((old: EditorSelection) => EditorSelection)): void;
  undo(): void;
  redo(): void;
  toast(text: string): void;
  /** Ids of new layers; the generator's by default. */
  newId?: () => string;
}

export interface LayerEditing {
  /**
   * Edits the named layer. A panel names the layer its field shows, never the selection at the
   * time the change arrives: a key typed before the editor has rendered a switch of layer still
   * belongs to the layer the field shows. `at`: when the edit was made, if it reaches the history
   * later (a drag's move, a frame on).
   */
  setLayerAt(slide: number, layerId: string, mutation: (layer: Layer) => void, key?: string, at?: number): void;
  /** `setLayerAt` for a field typed into: committed at once, its slide and the rest drawn after the paint. */
  setLayerLive(slide: number, layerId: string, mutation: (layer: Layer) => void, key?: string): void;
  addLayer(layer: Layer): void;
  removeLayer(): void;
  duplicate(): void;
  zOrder(direction: string): void;
}

/** The layer operations over the latest options (no React): the hook keeps them for its view. */
export function layerOperations(o: () => LayerEditingOptions): LayerEditing {
  const nextId = () => (o().newId ?? makeId)();
  const selected = () => o().selRef.current;
  const ops: LayerEditing = {
    setLayerAt: (slide, layerId, mutation, key, at) => o().editDoc((doc) => editLayer(doc, slide, layerId, mutation), key, at),
    setLayerLive: (slide, layerId, mutation, key = `layer:${layerId}`) => {
      const live = o().editLayerLive;
      if (live) live(slide, layerId, mutation, key);
      else ops.setLayerAt(slide, layerId, mutation, key);
    },
    addLayer: (layer) => {
      const { slide } = selected();
      o().editDoc((doc) => appendLayer(doc, slide, layer));
      o().setSel({ slide, layer: layer.id });
    },
    removeLayer: () => {
      const { slide, layer } = selected();
      if (layer === null) return;
      o().editDoc((doc) => removeFrom(doc, slide, layer));
      o().setSel({ slide, layer: null });
    },
    duplicate: () => {
      const { slide, layer } = selected();
      if (layer === null) return;
      const id = nextId();
      if (!findLayer(o().current(), slide, layer)) return;
      o().editDoc((doc) => void duplicateLayer(doc, slide, layer, id));
      o().setSel({ slide, layer: id });
    },
    zOrder: (direction) => {
      const { slide, layer } = selected();
      if (layer !== null) o().editDoc((doc) => restackLayer(doc, slide, layer, direction));
    },
  };
  return ops;
}

export function useLayerEditing(options: LayerEditingOptions): LayerEditing {
  const latest = useRef(options);
  latest.current = options;
  const clipboard = useRef<Layer | null>(null);

  const operations = useRef<LayerEditing | null>(null);
  operations.current ??= layerOperations(() => latest.current);

  const run = useCallback((command: KeyCommand) => {
    const ops = operations.current!;
    const o = latest.current;
    const { slide, layer } = o.selRef.current;
    switch (command.kind) {
      case "undo":
        return o.undo();
      case "redo":
        return o.redo();
      case "copy": {
        const found = findLayer(o.current(), slide, layer);
        clipboard.current = found ? deepClone(found) : null;
        if (found) o.toast(translate("Copied"));
        return;
      }
      case "paste":
        if (clipboard.current) ops.addLayer(offsetCopy(clipboard.current, (o.newId ?? makeId)(), 30));
        return;
      case "duplicate":
        return ops.duplicate();
      case "remove":
        return ops.removeLayer();
      case "deselect":
        return o.setSel((old: EditorSelection) => ({ slide: old.slide, layer: null }));
      case "nudge":
        if (layer !== null)
          ops.setLayerAt(
            slide,
            layer,
            (target) => {
              target.x += command.dx;
              target.y += command.dy;
            },
            `nudge:${layer}`,
          );
        return;
    }
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = keyAction(event, {
        layerSelected: latest.current.selRef.current.layer !== null,
        clipboardFull: clipboard.current !== null,
      });
      if (!action) return;
      if (action.suppress) event.preventDefault();
      run(action.command);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [run]);

  return operations.current;
}
