// Finding the devices of a slide and carrying the user's screenshots between documents.
import { setDeviceScreen } from "../render/devices";
import type { DeviceLayer } from "./scene/layers";
import type { SceneDocument, Slide } from "../render/types";

const uploadPrefix = "up:";

const isUpload = (screen: unknown): screen is string => typeof screen === "string" && screen.startsWith(uploadPrefix);

/** The slide's device layers in layer order. */
export function devicesOfSlide(slide: Slide): DeviceLayer[] {
  return slide.layers.filter((layer): layer is DeviceLayer => layer.type === "device");
}

// Widest first on a copy; the sort is stable, so devices of equal width keep their layer order.
function widestFirst(slide: Slide): DeviceLayer[] {
  return devicesOfSlide(slide).sort((a, b) => b.w - a.w);
}

/** The widest device of the slide (the lowest of equal ones), or undefined without devices. */
export function mainDevice(slide: Slide): DeviceLayer | undefined {
  return widestFirst(slide)[0];
}

/** Per slide, the main device's screen when it is an upload reference, else "". */
export function mainScreens(doc: SceneDocument): string[] {
  return doc.slides.map((slide) => {
    const screen = mainDevice(slide)?.screen;
    return isUpload(screen) ? screen : "";
  });
}

/** Every upload reference shown on a device, slide by slide, widest device first; repeats kept. */
export function uploadedScreens(doc: SceneDocument): string[] {
  return doc.slides.flatMap((slide) => widestFirst(slide).flatMap((device) => (isUpload(device.screen) ? [device.screen] : [])));
}

/** The number of slides whose main device shows one of the user's pictures. */
export function countRealScreens(doc: SceneDocument): number {
  return mainScreens(doc).filter((screen) => screen !== "").length;
}

/** 1-based numbers of the slides with at least one device that shows no upload. */
export function slidesWithSampleScreens(doc: SceneDocument): number[] {
  return doc.slides.flatMap((slide, index) => (devicesOfSlide(slide).some((device) => !isUpload(device.screen)) ? [index + 1] : []));
}

/**
 * Puts the references on the devices in turn, changing the document's own layers: the device
 * at position j (widest first) of slide i gets reference (i + j) mod n, so consecutive slides
 * start on consecutive references. Slides without devices still count. An empty list does nothing.
 */
export function fillScreens(doc: SceneDocument, screens: readonly string[]): void {
  const n = screens.length;
  if (n === 0) return;
  doc.slides.forEach((slide, i) => {
    widestFirst(slide).forEach((device, j) => setDeviceScreen(device, screens[(i + j) % n]!));
  });
}
