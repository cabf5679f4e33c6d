import { platformCanvas } from "../../render/context";
import { engineBlob, type ExportCanvas } from "../../render/png";
import { buildIconPackage } from "../../icon/iconExport";
import { iconPackageFiles } from "../../icon/iconPackage";
import { setPictureDecoder, decodePicture, type IconPicture } from "../../icon/pictures";
import { renderIcon, renderIconPng } from "../../icon/renderIcon";
import { defaultIconSettings, type IconSettings } from "../../icon/settings";

// window.iconPage: JSON in, JSON out, for Playwright and WebDriver alike.

export interface IconPageApi {
  /** Mounts the editor for a project (replacing any mounted one). */
  mount(projectId: string, appName?: string): void;
  /** The RGBA bytes of `renderIcon` of the record (over the defaults) at side s. */
  pixels(settings: Partial<IconSettings>, side: number): Promise<number[]>;
  /** The message `renderIcon` fails with, or null when it draws. */
  renderError(settings: Partial<IconSettings>, side: number): Promise<string | null>;
  /** `renderIconPng` as base64, or the message it fails with. */
  png(settings: Partial<IconSettings>, side: number, flatten: boolean): Promise<{ base64?: string; error?: string }>;
  /** The icon package's bytes as base64, or the message it fails with. */
  packageBytes(settings: Partial<IconSettings>): Promise<{ base64?: string; error?: string }>;
  /** Holds back every decode of a picture whose URL contains `marker` until `releaseDecodes`. */
  holdDecodes(marker: string): void;
  releaseDecodes(): void;
  /** A noisy PNG data URL of about `bytes` bytes (square, no two rows alike). */
  noisePicture(bytes: number): Promise<string>;
  /** The package against 20 bare renderIcon draws with the engine's PNG encoder, alternating. */
  benchPackage(runs: number): Promise<{ ours: number[]; reference: number[] }>;
  /** A slider move in the mounted editor against two draws and one bare write, alternating; with the
   *  times from the input event to the record stored and to the preview painted. */
  benchSlider(runs: number): Promise<{ ours: number[]; reference: number[]; stored: number[]; painted: number[] }>;
}

const record = (settings: Partial<IconSettings>): IconSettings => ({ ...defaultIconSettings, ...settings });

async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

const failure = (error: unknown) => ({ error: error instanceof Error ? error.message : String(error) });

function imageDecoder(url: string): Promise<IconPicture> {
  return new Promise((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error("undecodable"));
    picture.src = url;
  });
}

const nextFrame = () => new Promise((done) => setTimeout(done, 30));

export function createIconPageApi(mount: (projectId: string, appName?: string) => void): IconPageApi {
  let held: Array<() => void> = [];
  return {
    mount,
    async pixels(settings, side) {
      const surface = platformCanvas(side, side)!;
      await renderIcon(surface, record(settings), side);
      return [...surface.getContext("2d")!.getImageData(0, 0, side, side).data];
    },
    async renderError(settings, side) {
      try {
        await renderIcon(platformCanvas(side, side)!, record(settings), side);
        return null;
      } catch (error) {
        return (error as Error).message;
      }
    },
    async png(settings, side, flatten) {
      try {
        return { base64: await base64Of(await renderIconPng(record(settings), side, flatten)) };
      } catch (error) {
        return failure(error);
      }
    },
    async packageBytes(settings) {
      try {
        return { base64: await base64Of(await buildIconPackage(record(settings))) };
      } catch (error) {
        return failure(error);
      }
    },
    holdDecodes(marker) {
      setPictureDecoder((url) => {
        const decoding = imageDecoder(url);
        if (!url.includes(marker)) return decoding;
        return new Promise((resolve, reject) => held.push(() => void decoding.then(resolve, reject)));
      });
    },
    releaseDecodes() {
      for (const release of held) release();
      held = [];
    },
    async noisePicture(bytes) {
      const side = Math.ceil(Math.sqrt(bytes / 3));
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = side;
      const ctx = canvas.getContext("2d")!;
      const image = ctx.createImageData(side, side);
      let state = 12345;
      for (let i = 0; i < image.data.length; i++) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        image.data[i] = (i & 3) === 3 ? 255 : state >>> 24;
      }
      ctx.putImageData(image, 0, 0);
      return canvas.toDataURL("image/png");
    },
    async benchPackage(runs) {
      const settings = record({});
      const ours: number[] = [];
      const reference: number[] = [];
      const files = iconPackageFiles().filter((file) => "pixels" in file);
      for (let run = 0; run < runs; run++) {
        let start = performance.now();
        await (await buildIconPackage(settings)).arrayBuffer();
        ours.push(performance.now() - start);
        start = performance.now();
        for (const file of files) {
          if (!("pixels" in file)) continue;
          const surface = platformCanvas(file.pixels, file.pixels)!;
          await renderIcon(surface, file.flatten ? { ...settings, radius: 0 } : settings, file.pixels);
          await engineBlob(surface as unknown as ExportCanvas, "image/png");
        }
        reference.push(performance.now() - start);
      }
      return { ours, reference };
    },
    async benchSlider(runs) {
      const input = [...document.querySelectorAll<HTMLLabelElement>(".icon-range")]
        .find((label) => label.textContent?.startsWith("Padding"))
        ?.querySelector("input");
      const stage = document.querySelector<HTMLCanvasElement>(".icon-canvas-frame canvas");
      if (!input || !stage) throw new Error("mount the editor first");
      const key = Object.keys(localStorage).find((name) => name.startsWith("vesk-icon-editor-v1:"))!;
      const setItem = Storage.prototype.setItem;
      let stored = 0;
      Storage.prototype.setItem = function (this: Storage, name: string, value: string) {
        setItem.call(this, name, value);
        stored = performance.now();
      };
      const painted = () => Number(stage.dataset.painted ?? 0);
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      const ours: number[] = [];
      const storedAfter: number[] = [];
      const paintedAfter: number[] = [];
      const reference: number[] = [];
      const settings = JSON.parse(localStorage.getItem(key)!) as IconSettings;
      await decodePicture(settings.image);
      const targets = [platformCanvas(512, 512)!, platformCanvas(180, 180)!];
      try {
        for (let run = 0; run < runs; run++) {
          const before = painted();
          let paintedAt = 0;
          const observer = new MutationObserver(() => (paintedAt = performance.now()));
          observer.observe(stage, { attributes: true, attributeFilter: ["data-painted"] });
          stored = 0;
          const start = performance.now();
          setValue.call(input, String(10 + 2 * (run % 10)));
          input.dispatchEvent(new Event("input", { bubbles: true }));
          while (painted() === before || stored === 0) await new Promise((done) => setTimeout(done, 0));
          observer.disconnect();
          ours.push(Math.max(paintedAt, stored) - start);
          storedAfter.push(stored - start);
          paintedAfter.push(paintedAt - start);
          await nextFrame();

          // The write must change the stored text, as the editor's does: the engine skips an equal one.
          const next = { ...settings, padding: 11 + 2 * (run % 10) };
          const text = JSON.stringify(next);
          const begin = performance.now();
          const surfaces = [platformCanvas(512, 512)!, platformCanvas(180, 180)!];
          await Promise.all([renderIcon(surfaces[0]!, next, 512), renderIcon(surfaces[1]!, { ...next, radius: 0 }, 180)]);
          surfaces.forEach((surface, i) => targets[i]!.getContext("2d")!.drawImage(surface as unknown as CanvasImageSource, 0, 0));
          setItem.call(localStorage, key, text);
          reference.push(performance.now() - begin);
          await nextFrame();
        }
      } finally {
        Storage.prototype.setItem = setItem;
      }
      return { ours, reference, stored: storedAfter, painted: paintedAfter };
    },
  };
}
