// The store screenshot formats, the profiles that group them into slide sets, and the frames
// and device models that belong to them. Constant data and pure functions only.
import { translate } from "../foundation/i18n";
import { cachedDocument } from "../generator/generate";
import { appGeneration } from "./generation";
import { referenceSize, type RefFrame, type SceneDocument } from "../render/types";

export type StorePlatform = "ios" | "android";
export type StoreDevice = "phone" | "tablet";
export type ProfileKey = `${StorePlatform}-${StoreDevice}`;

export interface StoreFormat {
  /** Names the device class and the pixel size; in the interface language where it differs. */
  label: string;
  /** Pixel size of an exported screenshot. */
  width: number;
  height: number;
  platform: StorePlatform;
  device: StoreDevice;
  /** The App Store file-name prefix, or the Google Play screenshot folder, in the store package. */
  deviceName: string;
  /** The most slides the store accepts for one set. */
  maxScreenshots: number;
}

// id, label, whether the label is translated, width, height, platform, device, device name,
// most screenshots. The order decides which format comes first in a profile and in menus.
const formatRows: readonly (readonly [string, string, boolean, number, number, StorePlatform, StoreDevice, string, number])[] = [
  ["ios-iphone-69", "iPhone 6.9” · 1320 × 2868", true, 1320, 2868, "ios", "phone", "iPhone 17 Pro Max", 10],
  ["ios-iphone-67", "iPhone 6.7” · 1290 × 2796", true, 1290, 2796, "ios", "phone", "iPhone 15 Pro Max", 10],
  ["ios-iphone-65", "iPhone 6.5” · 1242 × 2688", true, 1242, 2688, "ios", "phone", "iPhone 11 Pro Max", 10],
  ["ios-iphone-63", "iPhone 6.3” · 1206 × 2622", true, 1206, 2622, "ios", "phone", "iPhone 16 Pro", 10],
  ["ios-iphone-61", "iPhone 6.1” · 1179 × 2556", true, 1179, 2556, "ios", "phone", "iPhone 16", 10],
  ["ios-ipad-13", "iPad 13” · 2064 × 2752", false, 2064, 2752, "ios", "tablet", "iPad Pro 13-inch (M4)", 10],
  ["ios-ipad-129", "iPad 12.9” · 2048 × 2732", true, 2048, 2732, "ios", "tablet", "iPad Pro (12.9-inch) (6th generation)", 10],
  ["android-phone", "Android phone · 1080 × 1920 (9:16)", true, 1080, 1920, "android", "phone", "phoneScreenshots", 8],
  ["android-phone-landscape", "Android phone · 1920 × 1080 (16:9)", true, 1920, 1080, "android", "phone", "phoneScreenshots", 8],
  ["android-tablet", "Android tablet · 1080 × 1920 (9:16)", false, 1080, 1920, "android", "tablet", "tenInchScreenshots", 8],
  ["android-tablet-landscape", "Android tablet · 1920 × 1080 (16:9)", false, 1920, 1080, "android", "tablet", "tenInchScreenshots", 8],
];

// Tables looked up by ids from stored records have no prototype, so that no id such as
// "constructor" or "toString" finds anything.
function frozenTable<T>(entries: Iterable<readonly [string, T]>): Readonly<Record<string, T>> {
  return Object.freeze(Object.assign(Object.create(null) as Record<string, T>, Object.fromEntries(entries)));
}

/** The store formats by id, in menu order. Labels are translated once, at start. */
export const storeFormats: Readonly<Record<string, StoreFormat>> = frozenTable(
  formatRows.map(([id, label, translated, width, height, platform, device, deviceName, maxScreenshots]) => [
    id,
    Object.freeze({ label: translated ? translate(label) : label, width, height, platform, device, deviceName, maxScreenshots }),
  ]),
);

/** Every format id in table order. */
export const formatIds: readonly string[] = Object.freeze(formatRows.map((row) => row[0]));

/** True when `value` is the id of a store format (older ids are not). */
export function isFormatId(value: unknown): value is string {
  return typeof value === "string" && Object.hasOwn(storeFormats, value);
}

/** The format of that id, or undefined for anything that is not a current format id. */
export function formatById(value: unknown): StoreFormat | undefined {
  return isFormatId(value) ? storeFormats[value] : undefined;
}

/** Pixel size of the banner: the Google Play feature graphic and the App Store promotional art. */
export const bannerSize = Object.freeze({ width: 1024, height: 500 });

export const defaultFormat = "ios-iphone-69";

/** Format ids of older projects and the current ids they stand for. */
export const legacyFormatIds: Readonly<Record<string, string>> = frozenTable([
  ["iphone-67", "ios-iphone-67"],
  ["iphone-65", "ios-iphone-65"],
  ["ipad-129", "ios-ipad-129"],
]);

/** The four profiles, each one slide set of a project. */
export const profileKeys: readonly ProfileKey[] = Object.freeze(["ios-phone", "ios-tablet", "android-phone", "android-tablet"]);

export function isProfileKey(value: unknown): value is ProfileKey {
  return typeof value === "string" && (profileKeys as readonly string[]).includes(value);
}

/** Platform + "-" + device: formats that share it share one slide set. */
export function profileKey(format: Pick<StoreFormat, "platform" | "device">): ProfileKey;
export function profileKey(platform: StorePlatform, device: StoreDevice): ProfileKey;
export function profileKey(first: Pick<StoreFormat, "platform" | "device"> | StorePlatform, device?: StoreDevice): ProfileKey {
  return typeof first === "string" ? `${first}-${device!}` : `${first.platform}-${first.device}`;
}

/** The id of the first format of the profile in table order, or undefined for no profile key. */
export function firstFormatOfProfile(key: string): string | undefined {
  return formatIds.find((id) => profileKey(storeFormats[id]!) === key);
}

const deviceModels: Readonly<Record<ProfileKey, string>> = {
  "ios-phone": "iphone",
  "ios-tablet": "ipad",
  "android-phone": "android",
  "android-tablet": "tablet",
};

/** The device layer model that a set of this format is generated with. */
export function deviceModelForFormat(format: Pick<StoreFormat, "platform" | "device">): string {
  return deviceModels[profileKey(format)];
}

/** The reference frame of the format: 1000 wide, the height rounded with halves up. */
export function formatReferenceSize(format: Pick<StoreFormat, "width" | "height">): RefFrame {
  return referenceSize(format.width, format.height);
}

/** The banner's reference frame, 1000 × 488. */
export const bannerReferenceSize: RefFrame = Object.freeze(referenceSize(bannerSize.width, bannerSize.height));

export type Orientation = "wide" | "tall";

/** "wide" when the frame is less high than 0.9 of its width; the generator uses the same test. */
export function orientationClass(ref: RefFrame): Orientation {
  return ref.h < 0.9 * ref.w ? "wide" : "tall";
}

export function sameOrientation(a: RefFrame, b: RefFrame): boolean {
  return orientationClass(a) === orientationClass(b);
}

/** Local-storage key prefix of the screenshot project; ":" and the project id follow. */
export const screenshotProjectPrefix = "vesk-screenshots-project";

export function screenshotProjectKey(projectId: string): string {
  return `${screenshotProjectPrefix}:${projectId}`;
}

/**
 * The shared three-slide preview of a theme and palette in the default iPhone frame. Equal
 * arguments give the same document object, which must not be changed.
 */
export function themePreview(theme: string, palette: number, model: string): SceneDocument {
  return cachedDocument({ theme, palette, ref: { w: 1000, h: 2173 }, model, count: 3, ...appGeneration });
}
