import { saveOrDownload } from "../bridge/saveOrDownload";
import { translate } from "../foundation/i18n";
import { ZipArchive } from "../render/zipArchive";
import { iconPackageFiles, iconPackageName } from "./iconPackage";
import { renderIconPng } from "./renderIcon";
import type { IconSettings } from "./settings";

// The two exports of the icon editor. Each takes the record as it stood when the user asked,
// so changes made while an export runs never reach its files.

/** Saves the file through a dialog titled `title`, or downloads it. */
export type SaveFile = (blob: Blob, fileName: string, title: string) => Promise<void>;

/** The single PNG's file name, e.g. "icone-ios-1024x1024.png". */
export function iconPngName(settings: IconSettings): string {
  return `icone-${String(settings.platform)}-${String(settings.size)}x${String(settings.size)}.png`;
}

/** Draws the record at its export size, corners and transparency as set, and saves it. */
export async function exportIconPng(settings: IconSettings, save: SaveFile = saveOrDownload): Promise<void> {
  const blob = await renderIconPng(settings, Number(settings.size));
  await save(blob, iconPngName(settings), translate("Save image"));
}

/** The bytes of the icon package, drawing its icons one after another in package order. */
export async function buildIconPackage(settings: IconSettings): Promise<Blob> {
  const archive = new ZipArchive();
  for (const file of iconPackageFiles()) {
    if ("text" in file) {
      archive.addFile(file.name, file.text);
      continue;
    }
    const png = await renderIconPng(settings, file.pixels, file.flatten);
    archive.addFile(file.name, new Uint8Array(await png.arrayBuffer()));
  }
  return archive.blob();
}

/** Builds the icon package and saves it as "icones.zip"; nothing is saved when any icon fails. */
export async function exportIconPackage(settings: IconSettings, save: SaveFile = saveOrDownload): Promise<void> {
  await save(await buildIconPackage(settings), iconPackageName, translate("Save icon package"));
}
