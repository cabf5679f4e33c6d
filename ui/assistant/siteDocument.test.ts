// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { bodyText, declaredHex, declaredSize, iconCandidates, metaValue, readManifest } from "./siteDocument";
import { clipText } from "./text";

const parse = (html: string) => new DOMParser().parseFromString(html, "text/html");
const FINAL = "https://www.tidy.example/app/start";

describe("meta values", () => {
  it.each([
    [
      "an empty first name gives way to the next",
      '<meta property="og:site_name" content=" "><meta name="application-name" content=" Tidy ">',
      "Tidy",
    ],
    ["names compare without letter case", '<meta NAME="OG:Site_Name" content="Upper">', "Upper"],
    ["only the first element of a name counts", '<meta name="og:site_name" content=""><meta name="og:site_name" content="late">', ""],
    ["property and name both count", '<meta property="apple-mobile-web-app-title" content="Touch">', "Touch"],
    ["nothing wanted", '<meta name="author" content="x">', ""],
  ])("%s", (_, head, value) => {
    expect(metaValue(parse(`<head>${head}</head>`), "og:site_name", "application-name", "apple-mobile-web-app-title")).toBe(value);
  });
});

describe("icon candidates", () => {
  it.each([
    ["192x192 512x512", 0, 512],
    ["any", 32, 32],
    ["48X48 x", 0, 48],
    [undefined, 180, 180],
    [7, 0, 0],
  ])("sizes %j with fallback %d declare %d", (sizes, fallback, size) => {
    expect(declaredSize(sizes, fallback)).toBe(size);
  });

  it("are ordered by declared size, ties keeping their kind's order, and resolved against the right address", () => {
    const doc = parse(`<head>
      <base href="https://elsewhere.example/">
      <link rel="shortcut ICON" href="/fav.png">
      <link rel="icon" href="logo.SVG?v=2">
      <link rel="icon" href="" sizes="999x999">
      <link rel="apple-touch-icon-precomposed" href="touch.png" sizes="120x120">
      <link rel="apple-touch-icon" href="//cdn.example/t.png" sizes="400x400">
    </head>`);
    const manifest = readManifest(
      JSON.stringify({
        icons: [{ src: "i/512.png", sizes: "192x192 512x512" }, { src: "i/none.png" }, { src: 5 }, { sizes: "64x64" }, null],
      }),
    );
    expect(iconCandidates(doc, manifest, "https://static.example/m/site.webmanifest", FINAL)).toEqual([
      { url: "https://static.example/m/i/512.png", size: 512 },
      { url: "https://cdn.example/t.png", size: 400 },
      { url: "https://www.tidy.example/app/logo.SVG?v=2", size: 400 },
      { url: "https://www.tidy.example/app/touch.png", size: 180 },
      { url: "https://www.tidy.example/apple-touch-icon.png", size: 150 },
      { url: "https://www.tidy.example/fav.png", size: 32 },
      { url: "https://www.tidy.example/favicon.ico", size: 16 },
      { url: "https://static.example/m/i/none.png", size: 0 },
    ]);
  });
});

describe("page reading", () => {
  it.each([
    ["{}", {}],
    ['{"name":"Tidy"}', { name: "Tidy" }],
    ["[1,2]", {}],
    ["null", {}],
    ["not json", {}],
    ["", {}],
  ])("reads the manifest %j as %j", (text, manifest) => {
    expect(readManifest(text)).toEqual(manifest);
  });

  it.each([
    [" #ABC ", "#aabbcc"],
    ["#12345f", "#12345f"],
    ["#1234", null],
    ["red", null],
    [42, null],
  ])("reads the declared colour %j as %j", (value, hex) => {
    expect(declaredHex(value)).toBe(hex);
  });

  it("takes the body's visible text without touching the document", () => {
    const doc = parse(
      "<body><h1>Plan</h1><script>var x</script><style>p{}</style><noscript>js</noscript><svg><text>logo</text></svg><template>t</template><iframe>f</iframe><p>less</p></body>",
    );
    expect(bodyText(doc)).toBe("Planless");
    expect(doc.querySelectorAll("script, svg, iframe")).toHaveLength(3);
    expect(bodyText(parse("<frameset></frameset>"))).toBe("");
  });

  it("stops reading once it has enough text, and the text cut to that length stays the same", () => {
    const doc = parse(`<body>${"<p>  Plan \n your <b>day</b>,</p><script>skip</script>".repeat(500)}</body>`);
    for (const most of [1, 7, 40]) {
      const part = bodyText(doc, most);
      expect(part.length).toBeLessThan(200);
      expect(clipText(part, most)).toBe(clipText(bodyText(doc), most));
    }
  });
});
