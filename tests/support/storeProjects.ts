// Small screenshot projects for the store rules and the package: every slide holds one device
// whose screen is given ("up:…" an upload, anything else a sample or empty screen).

import type { ScreenshotProject } from "../../ui/document/project";
import type { DeviceLayer, SceneDocument, TextLayer } from "../../ui/render/types";

export const UPLOAD = "up:shot";
export const SAMPLE = "ph:chat:#000000:dark";

export function titleLayer(text: string, i18n?: Record<string, Record<string, string>>): TextLayer {
  return { id: "title", type: "text", role: "title", text, x: 500, y: 300, w: 800, font: "Inter", weight: 800, size: 80, lh: 1.1, ls: 0, color: "#ffffff", accent: "#ffcc00", ...(i18n ? { i18n } : {}) };
}

function device(screen: string, index: number): DeviceLayer {
  return { id: `device-${index}`, type: "device", model: "iphone", screen, w: 600, x: 500, y: 1200 };
}

/** A set whose slide i shows `screens[i]` on its one device; the first slide carries the title. */
export function setOf(screens: readonly string[], ref = { w: 1000, h: 2173 }, title = "My *great* app"): SceneDocument {
  return {
    theme: "blank",
    palette: 0,
    bg: { type: "linear", colors: ["#112233", "#445566"] },
    ref,
    slides: screens.map((screen, index) => ({ id: `s${index}`, layers: index === 0 ? [titleLayer(title), device(screen, index)] : [device(screen, index)] })),
  };
}

export const uploads = (n: number) => Array.from({ length: n }, () => UPLOAD);

export interface StoreProjectOptions {
  format?: string;
  sets?: Partial<Record<"ios-phone" | "ios-tablet" | "android-phone" | "android-tablet", SceneDocument>>;
  banner?: readonly string[];
  locales?: string[];
  profileFormats?: Record<string, string>;
}

export function storeProject(options: StoreProjectOptions = {}): ScreenshotProject {
  const locales = options.locales ?? ["en-US"];
  return {
    version: 2,
    locale: locales[0] ?? "en-US",
    locales,
    format: options.format ?? "ios-iphone-69",
    profiles: { ...options.sets } as Record<string, SceneDocument>,
    ...(options.profileFormats ? { profileFormats: options.profileFormats } : {}),
    banner: setOf(options.banner ?? [UPLOAD], { w: 1000, h: 488 }),
    uploads: {},
  };
}
