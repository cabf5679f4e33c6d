import { blobDataUrl } from "../foundation/blobDataUrl";
import { translate, translateHostMessage } from "../foundation/i18n";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { refuseLargeFile } from "../render/pictureHeader";
import { exportIconPackage, exportIconPng } from "./iconExport";
import { iconRecordText, iconStorageKey, loadIconSettings, withPlatform, type IconPlatform, type IconSettings } from "./settings";
import { applyIconTemplate, type IconTemplate } from "./templates";

// The icon editor's state and every change to it, without React: the view subscribes to it.
// The record is read once, stored whole after every change (never while the stored text is
// unreadable), and exported as it stood when the user asked.

export type PreviewDevice = "ios" | "android";

export interface IconEditorState {
  settings: IconSettings;
  /** The stored text could not be read: defaults are shown and nothing is ever written. */
  unreadable: boolean;
  /** The alert line's own message; empty shows none. */
  message: string;
  /** The last write of the record failed; only a later successful write ends this. */
  unsaved: boolean;
  zipping: boolean;
  device: PreviewDevice;
}

export const SAVE_FAILED = "Could not save the project. The image may be larger than the local space available.";

/** The text of the alert line: the message when there is one, else the storing failure while it lasts. */
export function alertLine(state: Pick<IconEditorState, "message" | "unsaved">): string {
  if (state.message) return state.message;
  return state.unsaved ? translate(SAVE_FAILED) : "";
}

/** A file offered to the editor: what a chooser or a drop hands over. */
export interface OfferedFile extends Blob {
  readonly name: string;
}

/** What an offered file becomes: an SVG, another picture, or nothing (refused). */
export function pictureKind(file: Pick<OfferedFile, "name" | "type">): "svg" | "image" | null {
  if (file.type === "image/svg+xml" || file.name.toLowerCase().endsWith(".svg")) return "svg";
  return file.type.startsWith("image/") ? "image" : null;
}

/**
 * An SVG's data URL with the SVG type. A file known as SVG only by its name is read with an
 * empty or generic type, and the engine draws no SVG that is not declared as one.
 */
export function asSvgDataUrl(url: string): string {
  const comma = url.indexOf(",");
  const header = url.slice(0, comma);
  if (comma < 0 || header.startsWith("data:image/svg+xml")) return url;
  return `data:image/svg+xml${header.endsWith(";base64") ? ";base64" : ""}${url.slice(comma)}`;
}

export interface IconEditorServices {
  store: RecordStore;
  readDataUrl(file: Blob): Promise<string>;
  exportPng(settings: IconSettings): Promise<void>;
  exportZip(settings: IconSettings): Promise<void>;
}

export const browserServices: IconEditorServices = {
  store: pageRecordStore,
  readDataUrl: blobDataUrl,
  exportPng: (settings) => exportIconPng(settings),
  exportZip: (settings) => exportIconPackage(settings),
};

export class IconEditorModel {
  readonly key: string;
  private state: IconEditorState;
  private closed = false;
  private readonly listeners = new Set<() => void>();

  constructor(
    projectId = "default",
    private readonly services: IconEditorServices = browserServices,
  ) {
    this.key = iconStorageKey(projectId);
    const loaded = loadIconSettings(this.key, services.store);
    this.state = {
      settings: loaded.settings,
      unreadable: loaded.unreadable,
      message: "",
      unsaved: false,
      zipping: false,
      device: loaded.settings.platform === "android" ? "android" : "ios",
    };
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getState = (): IconEditorState => this.state;

  private set(patch: Partial<IconEditorState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** Stores the record as the view opens, so that a project without an icon gets the defaults. */
  open(): void {
    this.closed = false;
    this.store();
  }

  /**
   * The view closed: nothing is written any more, so that an import finishing later cannot
   * bring back the record of a project deleted in the meantime.
   */
  close(): void {
    this.closed = true;
  }

  private store(): void {
    if (this.state.unreadable || this.closed) return;
    let kept: boolean;
    try {
      kept = this.services.store.write(this.key, iconRecordText(this.state.settings)).ok;
    } catch {
      // A record that cannot be serialised or a store that throws: the stored text stays as it was.
      kept = false;
    }
    if (kept === this.state.unsaved) this.set({ unsaved: !kept });
  }

  /** Replaces the record and stores it. */
  replace(settings: IconSettings): void {
    this.set({ settings });
    this.store();
  }

  /** Sets some fields of the record and stores it. */
  change(fields: Partial<IconSettings>): void {
    this.replace({ ...this.state.settings, ...fields });
  }

  setPlatform(platform: IconPlatform): void {
    this.replace(withPlatform(this.state.settings, platform));
  }

  applyTemplate(template: IconTemplate): void {
    this.replace(applyIconTemplate(this.state.settings, template));
  }

  setDevice(device: PreviewDevice): void {
    this.set({ device });
  }

  /** A preview drawing failed (only the latest one reports). */
  previewFailed(): void {
    this.set({ message: translate("Could not load the image for the preview.") });
  }

  /** Takes a picture from the chooser or a drop; the foreground becomes it, whatever it was. */
  async importFile(file: OfferedFile | null | undefined): Promise<void> {
    if (!file) return;
    const kind = pictureKind(file);
    if (!kind) {
      this.set({ message: translate("Select an image or SVG file.") });
      return;
    }
    let url: string;
    try {
      // A picture declaring a huge size is refused before it is read, let alone decoded.
      await refuseLargeFile(file);
    } catch {
      if (!this.closed) this.set({ message: translate("Could not open the image.") });
      return;
    }
    try {
      url = await this.services.readDataUrl(file);
    } catch {
      if (!this.closed) this.set({ message: translate("Could not read the file.") });
      return;
    }
    if (this.closed) return;
    this.set({ message: "" });
    this.change({ source: kind, image: kind === "svg" ? asSvgDataUrl(url) : url });
  }

  async downloadPng(): Promise<void> {
    const settings = this.state.settings;
    try {
      await this.services.exportPng(settings);
      this.set({ message: "" });
    } catch {
      this.set({ message: translate("Could not export the icon. Check the imported image.") });
    }
  }

  async downloadZip(): Promise<void> {
    if (this.state.zipping) return;
    const settings = this.state.settings;
    this.set({ zipping: true, message: "" });
    try {
      await this.services.exportZip(settings);
    } catch (error) {
      const own = error instanceof Error ? error.message : typeof error === "string" ? error : "";
      const reason = own ? translateHostMessage(own) : translate("Check the image and try again.");
      this.set({ message: translate("Could not export the ZIP. {reason}", { reason }) });
    } finally {
      this.set({ zipping: false });
    }
  }
}
