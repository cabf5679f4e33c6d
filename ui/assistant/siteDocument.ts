import { normalizeHex } from "../render/color";
import type { IconCandidate } from "./siteIcon";

// Reading the site's parsed page. The document comes from DOMParser and stays inert: nothing of
// it is put into the interface, and every address is resolved from its attribute text against
// the site's own address (an element's resolved `href` would use the interface's page, or a
// `base` element of the site's choosing).

export type Manifest = Record<string, unknown>;

/** The absolute address of `value` against `base`, or "" when it is empty or does not resolve. */
export function resolveAddress(value: unknown, base: string): string {
  if (typeof value !== "string" || value.trim() === "") return "";
  try {
    return new URL(value, base).href;
  } catch {
    return "";
  }
}

function relTokens(element: Element): string[] {
  return (element.getAttribute("rel") ?? "").toLowerCase().split(/[\t\n\f\r ]+/);
}

/** The `link` elements whose `rel` holds one of `tokens`, in document order. */
export function linksWithRel(doc: Document, ...tokens: string[]): Element[] {
  return [...doc.querySelectorAll("link")].filter((link) => relTokens(link).some((token) => tokens.includes(token)));
}

/**
 * The trimmed `content` of the first `meta` element named (by `name` or `property`, letter case
 * ignored) like each wanted name in turn; the first non-empty one, or "".
 */
export function metaValue(doc: Document, ...names: string[]): string {
  const metas = [...doc.querySelectorAll("meta")];
  for (const wanted of names) {
    const lower = wanted.toLowerCase();
    const meta = metas.find((element) =>
      ["name", "property"].some((attribute) => element.getAttribute(attribute)?.toLowerCase() === lower),
    );
    const content = meta?.getAttribute("content")?.trim() ?? "";
    if (content !== "") return content;
  }
  return "";
}

/** A manifest's text as an object, or an empty manifest for anything else. */
export function readManifest(text: string): Manifest {
  try {
    const value: unknown = JSON.parse(text || "{}");
    return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Manifest) : {};
  } catch {
    return {};
  }
}

/** The largest of `fallback` and the leading number of each token of a `sizes` text. */
export function declaredSize(sizes: unknown, fallback: number): number {
  if (typeof sizes !== "string") return fallback;
  return sizes.split(/\s+/).reduce((largest, token) => Math.max(largest, Number(/^\d+/.exec(token)?.[0] ?? 0)), fallback);
}

const SVG_ADDRESS = /\.svg(\?.*)?$/i;

/**
 * The icon candidates of the page, largest declared size first (a stable sort keeps the order
 * below among equals): the manifest's icons, the touch icons, the page's icons, then the two
 * usual addresses of the site's root.
 */
export function iconCandidates(doc: Document, manifest: Manifest, manifestUrl: string, finalUrl: string): IconCandidate[] {
  const candidates: IconCandidate[] = [];
  const icons = Array.isArray(manifest.icons) ? (manifest.icons as unknown[]) : [];
  for (const icon of icons) {
    const entry = icon !== null && typeof icon === "object" ? (icon as Record<string, unknown>) : {};
    if (typeof entry.src === "string") candidates.push({ url: resolveAddress(entry.src, manifestUrl), size: declaredSize(entry.sizes, 0) });
  }
  const linked = (link: Element, fallback: number) => ({
    url: resolveAddress(link.getAttribute("href"), finalUrl),
    size: declaredSize(link.getAttribute("sizes"), fallback),
  });
  for (const link of linksWithRel(doc, "apple-touch-icon", "apple-touch-icon-precomposed")) candidates.push(linked(link, 180));
  for (const link of linksWithRel(doc, "icon")) {
    candidates.push(linked(link, SVG_ADDRESS.test(link.getAttribute("href") ?? "") ? 400 : 32));
  }
  candidates.push({ url: resolveAddress("/apple-touch-icon.png", finalUrl), size: 150 });
  candidates.push({ url: resolveAddress("/favicon.ico", finalUrl), size: 16 });
  return candidates.filter((candidate) => candidate.url !== "").sort((a, b) => b.size - a.size);
}

const HEX_COLOR = /^#([0-9a-f]{6}|[0-9a-f]{3})$/i;

/** A declared colour (theme colour and the like) as "#rrggbb", or null when it is not a hex colour. */
export function declaredHex(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const trimmed = value.trim();
  return HEX_COLOR.test(trimmed) ? normalizeHex(trimmed).toLowerCase() : null;
}

const HIDDEN = "script, style, noscript, svg, template, iframe";

/**
 * The text of the body without scripts, styles and other hidden parts; "" without a body. With
 * `most`, the walk ends once the text holds more than `most` characters other than white space:
 * a text that is then cut to `most` characters on one line is the same as the whole one's.
 */
export function bodyText(doc: Document, most = Infinity): string {
  if (!doc.body) return "";
  // The document is walked where it is, hidden parts skipped whole: a copy of a page of
  // megabytes costs more than reading it.
  const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, (node) =>
    node.nodeType === Node.ELEMENT_NODE && (node as Element).matches(HIDDEN) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
  );
  const parts: string[] = [];
  let visible = 0;
  for (let node = walker.nextNode(); node && visible <= most + 1; node = walker.nextNode()) {
    if (node.nodeType !== Node.TEXT_NODE) continue;
    const text = node.nodeValue ?? "";
    parts.push(text);
    if (most !== Infinity) visible += text.replace(/\s+/g, "").length;
  }
  return parts.join("");
}
