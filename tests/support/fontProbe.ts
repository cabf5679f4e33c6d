// The style sheet's font faces as both engines must see them, and the probe that loads them all.

/** Family, weight descriptor, style and number of face rules (one per subset file), in sheet order. */
export const FACE_TABLE: ReadonlyArray<readonly [string, string, string, number]> = [
  ["Inter Variable", "100 900", "normal", 7],
  ["Plus Jakarta Sans Variable", "200 800", "normal", 4],
  ["Bricolage Grotesque Variable", "200 800", "normal", 3],
  ["Space Grotesk Variable", "300 700", "normal", 3],
  ["Outfit Variable", "100 900", "normal", 2],
  ["Fraunces Variable", "100 900", "normal", 3],
  ["Instrument Serif", "400", "normal", 1],
  ["Instrument Serif", "400", "italic", 1],
  ["DM Serif Display", "400", "normal", 1],
  ["DM Serif Display", "400", "italic", 1],
  ["Anton", "400", "normal", 1],
  ["Archivo Black", "400", "normal", 1],
  ["Inter Tight", "700", "normal", 1],
  ["Syne", "800", "normal", 1],
  ["Fredoka", "700", "normal", 1],
  ["Rubik", "800", "normal", 1],
  ["Nunito", "500", "normal", 1],
  ["Nunito", "700", "normal", 1],
  ["Nunito", "900", "normal", 1],
  ["Caveat", "700", "normal", 1],
];

export interface FaceInfo {
  family: string;
  weight: string;
  style: string;
  display: string;
  status: string;
}

/** In the page: loads every face of the document (a failed load keeps its status) and describes each. */
export const loadAllFaces = async (): Promise<FaceInfo[]> => {
  const all = [...document.fonts];
  await Promise.all(all.map((face) => face.load().catch(() => face)));
  return all.map((face) => ({
    family: face.family.replace(/^"|"$/g, ""),
    weight: face.weight,
    style: face.style,
    display: face.display,
    status: face.status,
  }));
};
