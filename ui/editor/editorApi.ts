// The record that every side panel of a scene editor receives; each editor builds it from its
// own project and operations.

import type { LayoutOption } from "../generator/layouts";
import type { Palette } from "../generator/palettes";
import type { Layer } from "../document/scene/layers";
import type { BrandPalette, SceneDocument, Slide } from "../render/types";
import type { LayerEditing } from "./useLayerEditing";

export type { EditorSelection, SetSelection } from "./editorSelection";

/** The side panel that fits a selected layer. */
export type LayerPanel = "text" | "device" | "elements";

export interface EditorApi extends LayerEditing {
  doc: SceneDocument;
  slide: Slide;
  layer: Layer | null;
  slideIndex: number;
  locale: string;
  baseLocale: string;
  model: string;
  wide: boolean;
  bannerMode: boolean;
  uploads: string[];
  edit(mutation: (doc: SceneDocument) => void, key?: string, at?: number): void;
  select(slide: number, layer: string | null): void;
  addFiles(files: readonly File[]): Promise<string[]>;
  pickFiles(multiple: boolean, callback: (files: File[]) => void): void;
  removeUpload(id: string): void;
  applyTheme(theme: string, palette: number): void;
  fillPhones(refs: readonly string[]): void;
  toast(text: string): void;
  layouts?: { list: readonly LayoutOption[]; current: string; apply(id: string): void };
  palette: { brand: BrandPalette; apply(palette: Palette, key?: string): void; pull?: () => void };
  transparent?: true;
}

/** The side panel that edits a layer of this type. */
export const panelOf = (layer: Layer): LayerPanel => (layer.type === "text" ? "text" : layer.type === "device" ? "device" : "elements");
