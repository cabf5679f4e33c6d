import { packageLayout } from "../foundation/packageLayout";
import { entryNamesOf } from "../render/zipArchive";

// The icon package "icones.zip" as a plan: the iOS app icon set with its Contents.json, the
// Android launcher icons and the store icon, each entry with the side it is drawn at. The
// installer recognises these names, so they and their order are a contract; its folders and the
// store icon's name come from the package layout, which the installer reads too.

export interface IosIconRow {
  idiom: string;
  size: string;
  scale: string;
  /** Side of the row's file, "icon-" + pixels + ".png". */
  pixels: number;
}

/** The 18 rows of the iOS icon set, in the order of Contents.json. */
export const iosAppIconSet: readonly IosIconRow[] = [
  ["iphone", "20x20", "2x", 40],
  ["iphone", "20x20", "3x", 60],
  ["iphone", "29x29", "2x", 58],
  ["iphone", "29x29", "3x", 87],
  ["iphone", "40x40", "2x", 80],
  ["iphone", "40x40", "3x", 120],
  ["iphone", "60x60", "2x", 120],
  ["iphone", "60x60", "3x", 180],
  ["ipad", "20x20", "1x", 20],
  ["ipad", "20x20", "2x", 40],
  ["ipad", "29x29", "1x", 29],
  ["ipad", "29x29", "2x", 58],
  ["ipad", "40x40", "1x", 40],
  ["ipad", "40x40", "2x", 80],
  ["ipad", "76x76", "1x", 76],
  ["ipad", "76x76", "2x", 152],
  ["ipad", "83.5x83.5", "2x", 167],
  ["ios-marketing", "1024x1024", "1x", 1024],
].map(([idiom, size, scale, pixels]) => Object.freeze({ idiom, size, scale, pixels }) as IosIconRow);

/** The Android launcher densities with their sides, in package order. */
export const androidLauncherDensities: ReadonlyArray<{ density: string; pixels: number }> = [
  { density: "mdpi", pixels: 48 },
  { density: "hdpi", pixels: 72 },
  { density: "xhdpi", pixels: 96 },
  { density: "xxhdpi", pixels: 144 },
  { density: "xxxhdpi", pixels: 192 },
];

export const iconPackageName = "icones.zip";
const { iosSet, androidResources, storeIcon } = packageLayout.icons;

/** The text of the set's Contents.json: two-space indent, no final line break. */
export function iosContentsJson(): string {
  const images = iosAppIconSet.map(({ idiom, size, scale, pixels }) => ({ idiom, size, scale, filename: `icon-${pixels}.png` }));
  return JSON.stringify({ images, info: { author: "xcode", version: 1 } }, null, 2);
}

/** One file of the package: a text, or the icon drawn at `pixels`, flattened for iOS. */
export type IconPackageFile = { name: string; text: string } | { name: string; pixels: number; flatten: boolean };

/** The files in package order. Folders are not listed: the archive adds each before its first file. */
export function iconPackageFiles(): IconPackageFile[] {
  const files: IconPackageFile[] = [{ name: `${iosSet}Contents.json`, text: iosContentsJson() }];
  const sides = [...new Set(iosAppIconSet.map((row) => row.pixels))];
  for (const pixels of sides) files.push({ name: `${iosSet}icon-${pixels}.png`, pixels, flatten: true });
  for (const { density, pixels } of androidLauncherDensities)
    files.push({ name: `${androidResources}mipmap-${density}/ic_launcher.png`, pixels, flatten: false });
  files.push({ name: storeIcon, pixels: 512, flatten: false });
  return files;
}

/** A package entry in archive order: a folder, or one of the files. */
export type IconPackageEntry = { name: string; folder: true } | (IconPackageFile & { folder?: false });

/** Every entry of the package in archive order, folders included: 9 folders and 20 files. */
export function iconPackagePlan(): IconPackageEntry[] {
  const files = new Map(iconPackageFiles().map((file) => [file.name, file]));
  return entryNamesOf([...files.keys()]).map((name) => files.get(name) ?? { name, folder: true as const });
}
