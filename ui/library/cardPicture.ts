// The stored picture of a project card: the card's slide previews drawn once and kept as a
// small JPEG under a key of the project's own, beside its records (never inside one). It names
// the records it was drawn from by a fingerprint of them, so a picture of an older state is
// never shown: the card draws the project afresh and stores a new picture instead. It is a
// cache: losing it costs one drawing, never data.

import { readOrNull, recordVersion, type RecordStore } from "../foundation/storage";
import { projectKeys } from "./projectKeys";

export const cardPictureKey = (id: string) => `vesk-card-picture-v1:${id}`;

/**
 * A fingerprint of the records that a card preview is drawn from (the screenshots and mockups
 * records): their versions where the store keeps them, which costs no read of records tens of
 * megabytes long; else a hash of their texts.
 */
export function recordsFingerprint(store: RecordStore, id: string): string {
  const [, shotsKey, mockupKey] = projectKeys(id);
  try {
    const versions = [recordVersion(store, shotsKey), recordVersion(store, mockupKey)];
    if (!versions.includes(undefined)) return "v" + JSON.stringify(versions);
  } catch {
    // A store that cannot tell the versions now still gives the texts, or nothing.
  }
  let hash = 0x811c9dc5;
  let length = 0;
  for (const text of [readOrNull(store, shotsKey), "\u0000", readOrNull(store, mockupKey)]) {
    if (text === null) continue;
    length += text.length;
    for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  }
  return `${length.toString(36)}.${(hash >>> 0).toString(36)}`;
}

/** A card's picture: its slide previews side by side, each `width` × `height`, as a data URL. */
export interface CardPicture {
  picture: string;
  slides: number;
  width: number;
  height: number;
  /** The screen's pixels per CSS pixel that it was made for; a picture without it is sharp at 2. */
  ratio?: number;
}

const size = (value: unknown, most: number) => typeof value === "number" && Number.isInteger(value) && value > 0 && value <= most;

/**
 * The stored picture when it was drawn from records with this fingerprint and for a screen at
 * least as fine as one of `ratio` pixels per CSS pixel (a picture made for a coarser screen would
 * show blurred); else null.
 */
export function readCardPicture(store: RecordStore, id: string, fingerprint: string, ratio = 1): CardPicture | null {
  const text = readOrNull(store, cardPictureKey(id));
  if (text === null) return null;
  try {
    const record = JSON.parse(text) as unknown;
    if (typeof record !== "object" || record === null) return null;
    const { fingerprint: drawnFrom, picture, slides, width, height, ratio: madeFor = 2 } = record as Record<string, unknown>;
    if (drawnFrom !== fingerprint || typeof picture !== "string" || !picture.startsWith("data:image/")) return null;
    if (!size(slides, 3) || !size(width, 4096) || !size(height, 4096)) return null;
    if (typeof madeFor !== "number" || !(madeFor >= ratio)) return null;
    return { picture: withoutColourProfile(picture), slides: slides as number, width: width as number, height: height as number };
  } catch {
    return null;
  }
}

/** Stores the picture; a store that refuses it only costs a drawing next time. */
export function writeCardPicture(store: RecordStore, id: string, fingerprint: string, picture: CardPicture): void {
  store.write(cardPictureKey(id), JSON.stringify({ fingerprint, ...picture, picture: withoutColourProfile(picture.picture) }));
}

const JPEG_URL = "data:image/jpeg;base64,";

/**
 * The JPEG without the colour profile that the engine writes into a picture of its canvases.
 * The profile only names the sRGB space that a picture without one is read in anyway, to the same
 * pixels, but reading it costs a colour transform of every pixel: 2 to 3 ms more for one card's
 * picture, in the frame that shows it. Anything that is not such a JPEG is given back as it is.
 */
export function withoutColourProfile(picture: string): string {
  if (!picture.startsWith(JPEG_URL)) return picture;
  let bytes: string;
  try {
    bytes = atob(picture.slice(JPEG_URL.length));
  } catch {
    return picture;
  }
  if (bytes.charCodeAt(0) !== 0xff || bytes.charCodeAt(1) !== 0xd8) return picture;
  // The segments before the image data: a marker, then a length that counts its own two bytes.
  let kept = bytes.slice(0, 2);
  let at = 2;
  let dropped = false;
  while (at + 4 <= bytes.length && bytes.charCodeAt(at) === 0xff && bytes.charCodeAt(at + 1) !== 0xda) {
    const end = at + 2 + ((bytes.charCodeAt(at + 2) << 8) | bytes.charCodeAt(at + 3));
    if (end > bytes.length) return picture;
    if (bytes.charCodeAt(at + 1) === 0xe2 && bytes.startsWith("ICC_PROFILE\0", at + 4)) dropped = true;
    else kept += bytes.slice(at, end);
    at = end;
  }
  return dropped ? JPEG_URL + btoa(kept + bytes.slice(at)) : picture;
}

export function removeCardPicture(store: RecordStore, id: string): void {
  try {
    store.remove(cardPictureKey(id));
  } catch {
    // A picture that stays is never shown for another project: ids are not reused.
  }
}
