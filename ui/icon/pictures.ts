import { ByteBoundedCache } from "../render/byteBoundedCache";
import { refuseLargeDataUrl } from "../render/pictureHeader";

// Decoding of the icon's foreground picture. Pictures are decoded through an image element from
// their data URL (the engine's bitmap decoder refuses SVG in WebKitGTK), and the decoded picture
// is kept so that a slider move draws the same multi-megabyte picture without decoding it again.

/** A decoded picture with the size it reports. */
export type IconPicture = CanvasImageSource & { naturalWidth: number; naturalHeight: number };

export type PictureDecoder = (url: string) => Promise<IconPicture>;

function imageElementDecoder(url: string): Promise<IconPicture> {
  return new Promise((resolve, reject) => {
    if (typeof Image === "undefined") {
      reject(new Error("This platform cannot decode pictures."));
      return;
    }
    try {
      refuseLargeDataUrl(url);
    } catch (error) {
      reject(error as Error);
      return;
    }
    const picture = new Image();
    picture.onload = () => {
      // Large pictures decode lazily at their first draw; decoding here keeps that off the draw.
      picture.decode().then(
        () => resolve(picture),
        () => resolve(picture),
      );
    };
    picture.onerror = () => reject(new Error("The picture could not be decoded."));
    picture.src = url;
  });
}

let decoder: PictureDecoder = imageElementDecoder;

// A few full-size pictures: the current foreground, and the previous one while the user goes back and forth.
const cache = new ByteBoundedCache<Promise<IconPicture>>(96 * 1024 * 1024);

/** Replaces the decoder (tests hold decodes back with it); null restores the image element. Empties the cache. */
export function setPictureDecoder(replacement: PictureDecoder | null): void {
  decoder = replacement ?? imageElementDecoder;
  cache.clear();
}

/** The decoded picture of a data URL, decoded once while it stays in the cache; rejects when it cannot be decoded. */
export function decodePicture(url: string): Promise<IconPicture> {
  const cached = cache.get(url);
  if (cached) return cached;
  const decoding = decoder(url);
  cache.set(url, decoding, url.length * 2);
  decoding.then(
    (picture) => {
      if (cache.peek(url) === decoding) cache.set(url, decoding, url.length * 2 + picture.naturalWidth * picture.naturalHeight * 4);
    },
    () => {
      // A failed picture is forgotten, so that a later draw tries again.
      if (cache.peek(url) === decoding) cache.delete(url);
    },
  );
  return decoding;
}
