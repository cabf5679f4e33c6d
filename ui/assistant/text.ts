// Text limits of the assistant. Every text that leaves for the host is well-formed UTF-16: the
// host reads the call as JSON and refuses a lone surrogate, which `JSON.stringify` writes as an
// escape. So a site's texts are made well-formed first, and a cut never ends in half a pair.

declare global {
  interface String {
    toWellFormed(): string;
  }
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/** The first `n` code units of `text`, one fewer when the last would be half of a surrogate pair. */
export function cutText(text: string, n: number): string {
  if (text.length <= n) return text;
  const cut = text.slice(0, Math.max(0, n));
  return cut.length > 0 && isHighSurrogate(cut.charCodeAt(cut.length - 1)) ? cut.slice(0, -1) : cut;
}

/**
 * A site's text on one line: runs of white space become one space, the ends are trimmed, and
 * the result holds at most `n` code units. Missing or empty values give "".
 */
export function clipText(value: string | null | undefined, n: number): string {
  if (!value) return "";
  return cutText(value.toWellFormed().replace(/\s+/g, " ").trim(), n);
}

/**
 * A provider's text: control characters but the line feed become spaces, runs of spaces one
 * space, the ends are trimmed (line feeds included), at most `n` code units. Not a string: "".
 */
export function cleanText(value: unknown, n: number): string {
  if (typeof value !== "string") return "";
  const spaced = value
    .toWellFormed()
    .replace(/[\u0000-\u0009\u000b-\u001f]/g, " ")
    .replace(/ {2,}/g, " ")
    .trim();
  return cutText(spaced, n);
}

/** A caption title: at most 90 code units, then at most three non-empty trimmed lines. */
export function cleanCaptionTitle(value: unknown): string {
  return cleanText(value, 90)
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "")
    .slice(0, 3)
    .join("\n");
}

export type CaptionPair = [title: string, subtitle: string];

/** A caption as [title, subtitle], or null when its title has no visible line. */
export function cleanCaption(value: unknown): CaptionPair | null {
  const caption = value !== null && typeof value === "object" ? (value as Record<string, unknown>) : {};
  const title = cleanCaptionTitle(caption.title);
  if (title === "") return null;
  return [title, cleanText(caption.subtitle, 110).replace(/\n/g, " ")];
}

/** `cleanText` on one line: line feeds become spaces. */
export function cleanLine(value: unknown, n: number): string {
  return cleanText(value, n).replace(/\n/g, " ");
}
