// The platform's picture decoder: an image element decodes the URL, once its header has shown
// a size the page can hold.

import type { LoadedImage } from "./context";
import { refuseLargeDataUrl } from "./pictureHeader";

/** Decodes the picture at a URL; rejects when it cannot. */
export type ImageLoader = (url: string) => Promise<LoadedImage>;

export function platformImageLoader(url: string): Promise<LoadedImage> {
  return new Promise((resolve, reject) => {
    if (typeof Image === "undefined") {
      reject(new Error("This platform cannot decode pictures."));
      return;
    }
    try {
      // A picture declaring a huge size (a stored or imported record may hold one) is never decoded.
      refuseLargeDataUrl(url);
    } catch (error) {
      reject(error as Error);
      return;
    }
    const picture = new Image();
    picture.decoding = "async";
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error(`The picture at ${url.slice(0, 64)} could not be loaded.`));
    picture.src = url;
  });
}
