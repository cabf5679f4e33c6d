import type { InPage, ProbeTarget } from "./inPage";

// The upload reader's three size and type rules, run in the page of either engine on files the
// page encodes itself: a large flat PNG, a noisy PNG over 900,000 bytes, and a small JPEG.

export interface DownscaleCase {
  name: string;
  fileBytes: number;
  fileType: string;
  width: number;
  height: number;
  type: string;
  sameBytes: boolean;
}

type Gallery = { downscale(file: File, longest?: number): Promise<string> };

const probeInPage: InPage<null, DownscaleCase[]> = async () => {
  const gallery = (window as unknown as { gallery: Gallery }).gallery;
  const encode = (width: number, height: number, noisy: boolean, type: string): Promise<Blob> => {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d")!;
    // Flat colours: a gradient is dithered and no longer compresses well.
    ctx.fillStyle = "#2f6fed";
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = "#ff5e8a";
    ctx.fillRect(width / 4, height / 4, width / 2, height / 2);
    if (noisy) {
      const data = ctx.getImageData(0, 0, width, height);
      let seed = 7;
      for (let i = 0; i < data.data.length; i++) {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        if (i % 4 !== 3) data.data[i] = seed >>> 24;
      }
      ctx.putImageData(data, 0, 0);
    }
    return new Promise((resolve) => canvas.toBlob((blob) => resolve(blob!), type, 0.8));
  };
  const base64 = async (blob: Blob) => {
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  };
  const cases: Array<[string, number, number, boolean, string]> = [
    ["large flat PNG", 3000, 1500, false, "image/png"],
    ["noisy PNG", 1000, 800, true, "image/png"],
    ["small JPEG", 1000, 800, false, "image/jpeg"],
  ];
  const results: DownscaleCase[] = [];
  for (const [name, width, height, noisy, type] of cases) {
    const blob = await encode(width, height, noisy, type);
    const file = new File([blob], `${name}.${type.slice(6)}`, { type });
    const url = await gallery.downscale(file);
    const image = new Image();
    image.src = url;
    await image.decode();
    results.push({
      name,
      fileBytes: file.size,
      fileType: type,
      width: image.naturalWidth,
      height: image.naturalHeight,
      type: url.slice(5, url.indexOf(";")),
      sameBytes: url.slice(url.indexOf(",") + 1) === (await base64(blob)),
    });
  }
  return results;
};

export function downscaleCases(target: ProbeTarget): Promise<DownscaleCase[]> {
  return target.run(probeInPage, null);
}

/** What both engines must give for each case, in the probe's order. */
export const expectedDownscale = [
  { name: "large flat PNG", width: 2400, height: 1200, type: "image/png", sameBytes: false },
  { name: "noisy PNG", width: 1000, height: 800, type: "image/jpeg", sameBytes: false },
  { name: "small JPEG", width: 1000, height: 800, type: "image/jpeg", sameBytes: true },
];
