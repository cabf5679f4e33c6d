import { translate } from "../foundation/i18n";
import { colorChannels } from "../render/color";
import type { Fetched } from "../bridge";
import { clusterColors, collectColors, isVividColor, type ColorCount } from "./colors";
import { fetchText } from "./hostCalls";
import { bodyText, declaredHex, iconCandidates, linksWithRel, metaValue, readManifest, resolveAddress } from "./siteDocument";
import { pickSiteIcon, type IconCandidate, type SiteIcon } from "./siteIcon";
import { clipText } from "./text";

/** What the analysis read on the site. Lengths are in UTF-16 code units, upper bounds. */
export interface SiteFacts {
  /** Final address after the host's redirects. */
  url: string;
  /** Host name of `url` without a leading "www.". */
  host: string;
  name: string;
  title: string;
  description: string;
  lang: string;
  headings: string[];
  text: string;
  /** Distinct vivid "#rrggbb" colours, at most 8. */
  colors: string[];
  /** 512 × 512 PNG data URL. */
  icon: string | null;
  iconBg: string | null;
}

/** The host calls and the icon choice, given so that tests can answer them. */
export interface SiteAccess {
  fetchText(url: string, page?: string): Promise<Fetched>;
  pickIcon(candidates: readonly IconCandidate[], page: string): Promise<SiteIcon | null>;
}

const hostAccess: SiteAccess = { fetchText, pickIcon: pickSiteIcon };

const SHEETS = 3;
const SHEET_SCAN = 400_000;
const TEXT = 4000;
const HEADINGS = 16;

/** The typed address as an absolute URL ("https://" added when no http scheme is written). */
export function typedAddress(address: string): string {
  const trimmed = address.trim();
  const withScheme = /^https?:\/\//i.test(trimmed) ? trimmed : `https://${trimmed}`;
  try {
    return new URL(withScheme).href;
  } catch {
    throw new Error(translate("Invalid address."));
  }
}

function manifestName(manifest: Record<string, unknown>): string {
  const { short_name: shortName, name } = manifest;
  if (typeof shortName === "string" && shortName !== "") return shortName;
  return typeof name === "string" ? name : "";
}

function pageColors(doc: Document, sheets: string[]): ColorCount {
  const counts: ColorCount = new Map();
  // The page's own styles in one scan: a long page has thousands of style attributes. No colour
  // runs across a ";", so the joined text reads as each text on its own, in the same order.
  const inline = [
    ...[...doc.querySelectorAll("style")].map((style) => style.textContent ?? ""),
    ...[...doc.querySelectorAll("[style]")].map((element) => element.getAttribute("style") ?? ""),
  ];
  collectColors(inline.join(";"), counts);
  for (const sheet of sheets) collectColors(sheet.slice(0, SHEET_SCAN), counts);
  return counts;
}

// The first `n` non-empty headings, each cut to 120: a long page holds thousands of them.
function firstHeadings(doc: Document, n: number): string[] {
  const headings: string[] = [];
  for (const heading of doc.querySelectorAll("h1, h2, h3")) {
    const text = clipText(heading.textContent, 120);
    if (text !== "") headings.push(text);
    if (headings.length === n) break;
  }
  return headings;
}

function brandColors(declared: unknown[], icon: SiteIcon | null, counts: ColorCount): string[] {
  const taken = declared.map(declaredHex).filter((hex): hex is string => hex !== null && isVividColor(colorChannels(hex)));
  const all = [...taken, ...(icon?.color ? [icon.color] : []), ...clusterColors(counts, 6)];
  return [...new Set(all)].slice(0, 8);
}

/**
 * Reads the site at the typed address: its name, texts, language, brand colours and icon.
 * Only the page fetch can fail (with the host's sentence), and an address that does not parse
 * (with "Invalid address."); a missing manifest, icon or style sheet counts as absent.
 */
export async function analyseSite(address: string, progress: (label: string) => void, access: SiteAccess = hostAccess): Promise<SiteFacts> {
  const typed = typedAddress(address);
  progress(translate("Reading the page"));
  const page = await access.fetchText(typed);
  const finalUrl = page.url;
  const doc = new DOMParser().parseFromString(page.body, "text/html");
  const fetchOrEmpty = (url: string): Promise<Fetched | null> =>
    url === "" ? Promise.resolve(null) : access.fetchText(url, typed).catch(() => null);

  const manifestLink = linksWithRel(doc, "manifest")[0];
  const manifestUrl = manifestLink ? resolveAddress(manifestLink.getAttribute("href"), finalUrl) : "";
  const manifestAnswer = await fetchOrEmpty(manifestUrl);
  const manifest = manifestAnswer ? readManifest(manifestAnswer.body) : {};

  progress(translate("Looking for the icon"));
  const candidates = iconCandidates(doc, manifest, manifestAnswer?.url ?? manifestUrl, finalUrl);
  const icon = await access.pickIcon(candidates, typed);

  progress(translate("Reading the colours"));
  const sheetUrls = linksWithRel(doc, "stylesheet")
    .map((link) => resolveAddress(link.getAttribute("href"), finalUrl))
    .filter((url) => url !== "")
    .slice(0, SHEETS);
  const sheets = await Promise.all(sheetUrls.map(async (url) => (await fetchOrEmpty(url))?.body ?? ""));
  const declared = [
    metaValue(doc, "theme-color"),
    manifest.theme_color,
    metaValue(doc, "msapplication-TileColor"),
    manifest.background_color,
  ];

  const headings = firstHeadings(doc, HEADINGS);
  return {
    url: finalUrl,
    host: new URL(finalUrl).hostname.replace(/^www\./, ""),
    name: clipText(metaValue(doc, "og:site_name", "application-name", "apple-mobile-web-app-title") || manifestName(manifest), 60),
    title: clipText(doc.title, 160),
    description: clipText(metaValue(doc, "description", "og:description", "twitter:description"), 400),
    lang: clipText(doc.documentElement.getAttribute("lang"), 12),
    headings,
    text: clipText(bodyText(doc, TEXT), TEXT),
    colors: brandColors(declared, icon, pageColors(doc, sheets)),
    icon: icon?.png ?? null,
    iconBg: icon?.bg ?? null,
  };
}
