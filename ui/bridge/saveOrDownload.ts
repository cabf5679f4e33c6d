import { isDesktopShell, saveDialog, writeFile } from "./host";

const TYPES = ["zip", "json", "jpeg", "jpg"] as const;

// The save dialog's filter for a file name: the first matching ending, else PNG.
export function saveFilterFor(fileName: string): { name: string; extensions: string[] } {
  const lower = fileName.toLowerCase();
  const type = TYPES.find((ending) => lower.endsWith(`.${ending}`)) ?? "png";
  return { name: type.toUpperCase(), extensions: [type] };
}

export interface DownloadEnvironment {
  createObjectURL(blob: Blob): string;
  revokeObjectURL(url: string): void;
  click(href: string, fileName: string): void;
  later(fn: () => void, ms: number): void;
}

const browserEnvironment: DownloadEnvironment = {
  createObjectURL: (blob) => URL.createObjectURL(blob),
  revokeObjectURL: (url) => URL.revokeObjectURL(url),
  click(href, fileName) {
    const link = document.createElement("a");
    link.href = href;
    link.download = fileName;
    link.click();
  },
  later: (fn, ms) => void setTimeout(fn, ms),
};

// The one way every export leaves the interface: the native save dialog and a file write
// inside the desktop shell, a browser download elsewhere. A cancelled dialog is not a failure.
export async function saveOrDownload(blob: Blob, fileName: string, environment: DownloadEnvironment = browserEnvironment): Promise<void> {
  if (isDesktopShell()) {
    const path = await saveDialog({ defaultPath: fileName, filters: [saveFilterFor(fileName)] });
    if (!path) return;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    await writeFile(path, bytes);
    return;
  }
  const url = environment.createObjectURL(blob);
  environment.click(url, fileName);
  environment.later(() => environment.revokeObjectURL(url), 1000);
}
