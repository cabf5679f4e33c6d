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
    return { picture, slides: slides as number, width: width as number, height: height as number };
  } catch {
    return null;
  }
}

/** Stores the picture; a store that refuses it only costs a drawing next time. */
export function writeCardPicture(store: RecordStore, id: string, fingerprint: string, picture: CardPicture): void {
  store.write(cardPictureKey(id), JSON.stringify({ fingerprint, ...picture }));
}

export function removeCardPicture(store: RecordStore, id: string): void {
  try {
    store.remove(cardPictureKey(id));
  } catch {
    // A picture that stays is never shown for another project: ids are not reused.
  }
}
