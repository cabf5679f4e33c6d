// The page's font faces as a worker declares them again: a worker sees none of the page's style
// sheets, so the page hands a drawing worker each face's family, source and descriptors as the
// sheets declare them, with the sources' addresses made whole (a worker would resolve them
// against its own script's address).

/** One face of the page, as `new FontFace(family, source, descriptors)` takes it. */
export interface FaceSource {
  family: string;
  source: string;
  descriptors: FontFaceDescriptors;
}

// The descriptors a face may declare, by their names in the sheet.
const DESCRIPTORS: readonly (readonly [keyof FontFaceDescriptors, string])[] = [
  ["style", "font-style"],
  ["weight", "font-weight"],
  ["stretch", "font-stretch"],
  ["unicodeRange", "unicode-range"],
  ["featureSettings", "font-feature-settings"],
  ["display", "font-display"],
];

/** `source` with each `url(…)` in it resolved against `base`. */
export function wholeSources(source: string, base: string): string {
  return source.replace(/url\(\s*(["']?)(.*?)\1\s*\)/g, (whole, _quote: string, address: string) => {
    try {
      return `url(${JSON.stringify(new URL(address, base).href)})`;
    } catch {
      return whole;
    }
  });
}

/** A rule as much as the faces need of it. */
export interface SheetRule {
  type: number;
  style?: { getPropertyValue(name: string): string };
  styleSheet?: SheetLike | null;
}

export interface SheetLike {
  href: string | null;
  readonly cssRules: ArrayLike<SheetRule>;
}

const FONT_FACE_RULE = 5;
const IMPORT_RULE = 3;

/** Every face that the sheets declare (imported sheets included), in their order. */
export function fontFacesOf(sheets: ArrayLike<SheetLike>, documentBase: string): FaceSource[] {
  const faces: FaceSource[] = [];
  const visit = (sheet: SheetLike) => {
    let rules: ArrayLike<SheetRule>;
    try {
      rules = sheet.cssRules;
    } catch {
      // A sheet of another origin keeps its rules to itself.
      return;
    }
    for (const rule of Array.from(rules)) {
      if (rule.type === IMPORT_RULE && rule.styleSheet) visit(rule.styleSheet);
      if (rule.type !== FONT_FACE_RULE || !rule.style) continue;
      const style = rule.style;
      const family = style
        .getPropertyValue("font-family")
        .trim()
        .replace(/^(["'])(.*)\1$/, "$2");
      const source = style.getPropertyValue("src").trim();
      if (!family || !source) continue;
      const descriptors: FontFaceDescriptors = {};
      for (const [key, name] of DESCRIPTORS) {
        const value = style.getPropertyValue(name).trim();
        if (value) (descriptors as Record<string, string>)[key] = value;
      }
      faces.push({ family, source: wholeSources(source, sheet.href ?? documentBase), descriptors });
    }
  };
  for (const sheet of Array.from(sheets)) visit(sheet);
  return faces;
}

/** The faces of the page's own sheets; none where there is no page. */
export function pageFontFaces(): FaceSource[] {
  if (typeof document === "undefined") return [];
  return fontFacesOf(document.styleSheets as unknown as ArrayLike<SheetLike>, document.baseURI);
}
