// What the device panel does to device layers, apart from the view.

import { deviceModels, isComputerModel } from "../../render/devices";
import { sampleScreenKinds } from "../../render/screens";
import type { DeviceLayer } from "../../document/scene/layers";
import type { SceneDocument } from "../../render/types";
import { deviceAnglePresets } from "./panelTables";

type Preset = (typeof deviceAnglePresets)[number];

/** Whether the device's angle is exactly the preset's (absent angles count as 0). */
export function isPresetOn(layer: DeviceLayer, preset: Preset): boolean {
  return (layer.tiltX ?? 0) === preset.tiltX && (layer.tiltY ?? 0) === preset.tiltY && (layer.rot ?? 0) === preset.rot;
}

/** The fields that turn a device to `land`, keeping its long side. */
export function turnedFields(layer: DeviceLayer, land: boolean): Pick<DeviceLayer, "land" | "w"> {
  const aspect = deviceModels[layer.model]?.aspect ?? 1;
  if (land === !!layer.land) return { land, w: layer.w };
  return { land, w: Math.round(land ? layer.w / aspect : layer.w * aspect) };
}

/** The model tiles offered: computers only where the editor has layouts. */
export function modelChoices(withLayouts: boolean): string[] {
  return Object.keys(deviceModels).filter((model) => withLayouts || !isComputerModel(model));
}

/** A new device in the middle of the frame. */
export function newDeviceLayer(doc: SceneDocument, model: string, wide: boolean, id: string): DeviceLayer {
  const aspect = deviceModels[model]?.aspect ?? 1;
  return {
    id,
    type: "device",
    model,
    finish: "black",
    screen: "ph:feed:#6d4aff:l",
    x: doc.ref.w / 2,
    y: doc.ref.h * (wide ? 0.5 : 0.62),
    w: Math.round(Math.min(640, doc.ref.h * (wide ? 0.8 : 0.3) * aspect)),
    tiltX: 0,
    tiltY: 0,
    rot: 0,
    shadow: 0.6,
  };
}

/** The sample screen reference of the device panel's tile `index`: dark on odd tiles. */
export function sampleScreenRef(index: number): string {
  return `ph:${sampleScreenKinds[index]}:#6d4aff:${index % 2 === 1 ? "d" : "l"}`;
}

/** A mutation giving every device of the document this finish and, where models are shared, this model. */
export function applyToAllDevices(source: DeviceLayer, withModel: boolean): (doc: SceneDocument) => void {
  return (doc) => {
    for (const slide of doc.slides)
      for (const layer of slide.layers) {
        if (layer.type !== "device") continue;
        if (source.finish === undefined) delete layer.finish;
        else layer.finish = source.finish;
        if (withModel) layer.model = source.model;
      }
  };
}
