// Small screenshot projects for the store rules and the package: every slide holds one device
// whose screen is given ("up:…" an upload, anything else a sample or empty screen).

import { firstFormatOfProfile, storeFormats } from "../../ui/document/formats";
import { newProfile, newScreenshotProject, type ScreenshotProject } from "../../ui/document/project";
import { fillScreens } from "../../ui/document/screens";
import type { DeviceLayer, TextLayer } from "../../ui/document/scene/layers";
import type { SceneDocument } from "../../ui/render/types";

export const UPLOAD = "up:shot";
export const SAMPLE = "ph:chat:#000000:dark";

export function titleLayer(text: string, i18n?: Record<string, Record<string, string>>): TextLayer {
  return {
    id: "title",
    type: "text",
    role: "title",
    text,
    x: 500,
    y: 300,
    w: 800,
    font: "Inter",
    weight: 800,
    size: 80,
    lh: 1.1,
    ls: 0,
    color: "#ffffff",
    accent: "#ffcc00",
    ...(i18n ? { i18n } : {}),
  };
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
    slides: screens.map((screen, index) => ({
      id: `s${index}`,
      layers: index === 0 ? [titleLayer(title), device(screen, index)] : [device(screen, index)],
    })),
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

/** A generated project of one store in which every device shows the upload "shot" (a small PNG given as a data URL). */
export function generatedStoreProject(
  store: "ios" | "android",
  picture: string,
  options: { locales?: string[]; slides?: number; phoneFormat?: string } = {},
): ScreenshotProject {
  const project = newScreenshotProject();
  const keys = store === "ios" ? (["ios-phone", "ios-tablet"] as const) : (["android-phone", "android-tablet"] as const);
  const formats: Record<string, string> = {};
  const profiles: Record<string, SceneDocument> = {};
  for (const key of keys) {
    const id = key.endsWith("phone") && options.phoneFormat ? options.phoneFormat : firstFormatOfProfile(key)!;
    const doc = newProfile(storeFormats[id]!);
    if (options.slides !== undefined)
      doc.slides = Array.from({ length: options.slides }, (_, i) => ({
        ...structuredClone(doc.slides[i % doc.slides.length]!),
        id: `slide-${i}`,
      }));
    fillScreens(doc, [UPLOAD]);
    profiles[key] = doc;
    formats[key] = id;
  }
  fillScreens(project.banner, [UPLOAD]);
  const locales = options.locales ?? ["en-US"];
  return {
    ...project,
    locale: locales[0]!,
    locales,
    format: formats[keys[0]]!,
    profiles,
    profileFormats: formats,
    uploads: { shot: picture },
  };
}
