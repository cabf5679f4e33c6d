import { describe, expect, it } from "vitest";
import { fontFacesOf, type SheetLike, type SheetRule } from "./pageFaces";

const face = (properties: Record<string, string>): SheetRule => ({
  type: 5,
  style: { getPropertyValue: (name) => properties[name] ?? "" },
});
const sheet = (href: string | null, rules: SheetRule[]): SheetLike => ({ href, cssRules: rules });

describe("the page's faces for a drawing worker", () => {
  it("gives each declared face with its sources made whole, through imported sheets, past sheets that keep their rules", () => {
    const imported = sheet("http://app/assets/fonts/inter.css", [
      face({
        "font-family": '"Inter Variable"',
        src: 'url("files/inter-latin.woff2") format("woff2-variations")',
        "font-weight": "100 900",
        "unicode-range": "U+0-FF",
      }),
    ]);
    const closed = {
      href: "http://elsewhere/sheet.css",
      get cssRules(): ArrayLike<SheetRule> {
        throw new Error("SecurityError");
      },
    };
    const sheets = [
      sheet("http://app/assets/index.css", [
        { type: 3, styleSheet: imported },
        { type: 1 },
        face({ "font-family": "Anton", src: "url(/assets/anton.woff2)", "font-style": "normal" }),
      ]),
      closed,
      sheet(null, [
        face({ "font-family": "'Caveat'", src: "url('caveat.woff2'), url(https://cdn.example/caveat.woff)" }),
        face({ src: "url(x.woff2)" }),
      ]),
    ];
    expect(fontFacesOf(sheets, "http://app/index.html")).toEqual([
      {
        family: "Inter Variable",
        source: 'url("http://app/assets/fonts/files/inter-latin.woff2") format("woff2-variations")',
        descriptors: { weight: "100 900", unicodeRange: "U+0-FF" },
      },
      { family: "Anton", source: 'url("http://app/assets/anton.woff2")', descriptors: { style: "normal" } },
      { family: "Caveat", source: 'url("http://app/caveat.woff2"), url("https://cdn.example/caveat.woff")', descriptors: {} },
    ]);
  });
});
