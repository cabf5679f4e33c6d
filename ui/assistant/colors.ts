// Colour helpers of the site analysis: reading colours written in CSS and HTML, keeping the
// vivid ones, and grouping them into a few brand colours.
import { channelsToHex, channelsToHsl, colorChannels, type Channels } from "../render/color";

/** Colour → times seen. A Map keeps insertion order, which decides ties when grouping. */
export type ColorCount = Map<string, number>;

/** Whether a colour is vivid enough to stand for a brand: saturated, neither near black nor near white. */
export function isVividColor(channels: Channels): boolean {
  const [, s, l] = channelsToHsl(channels);
  return s >= 0.3 && l >= 0.18 && l <= 0.82;
}

// Sheets are hostile and long: the pattern has no nested repetition, so a scan stays linear.
const COLOR = /#([0-9a-f]{6}|[0-9a-f]{3})\b|rgba?\(\s*(\d{1,3})[\s,]+(\d{1,3})[\s,]+(\d{1,3})/gi;
// The same pattern for one text that it found: it reads the same parts there.
const ONE_COLOR = new RegExp(COLOR.source, "i");

const channel = (number: string | undefined) => Math.min(255, Number(number));

// The colour of one match as 0xRRGGBB: hex digits (three stand for six), or three rgb()
// numbers, each at most 255.
function matchedColor(match: RegExpExecArray): number {
  const digits = match[1];
  if (digits === undefined) return (channel(match[2]) << 16) | (channel(match[3]) << 8) | channel(match[4]);
  const value = parseInt(digits, 16);
  if (digits.length === 6) return value;
  return ((((value >> 8) & 15) * 17) << 16) | ((((value >> 4) & 15) * 17) << 8) | ((value & 15) * 17);
}

/** Adds every vivid colour written in `text` (hex or rgb/rgba) to `counts`, as "#rrggbb". */
export function collectColors(text: string, counts: ColorCount): void {
  // A site's sheets hold tens of thousands of colours, mostly repeated: they are found in one
  // call and counted as they are written, in the order of first sight, and each distinct text
  // is then read, judged and written out once.
  const written = new Map<string, number>();
  for (const found of text.match(COLOR) ?? []) written.set(found, (written.get(found) ?? 0) + 1);
  for (const [found, times] of written) {
    const color = matchedColor(ONE_COLOR.exec(found)!);
    const channels: Channels = [color >> 16, (color >> 8) & 255, color & 255];
    if (!isVividColor(channels)) continue;
    const hex = channelsToHex(...channels);
    counts.set(hex, (counts.get(hex) ?? 0) + times);
  }
}

/**
 * The representatives of the `n` strongest colour groups. A group holds the colours that share
 * the top three bits of each channel; its representative is its most counted colour, the first
 * one seen on a tie, and groups of equal totals keep the order in which they appeared.
 */
export function clusterColors(counts: ColorCount, n: number): string[] {
  const groups = new Map<number, { total: number; best: string; bestCount: number }>();
  for (const [color, count] of counts) {
    const [r, g, b] = colorChannels(color);
    const key = ((r >> 5) << 6) | ((g >> 5) << 3) | (b >> 5);
    const group = groups.get(key);
    if (!group) groups.set(key, { total: count, best: color, bestCount: count });
    else {
      group.total += count;
      if (count > group.bestCount) Object.assign(group, { best: color, bestCount: count });
    }
  }
  // Array sort is stable: equal totals keep their first-seen order.
  return [...groups.values()]
    .sort((a, b) => b.total - a.total)
    .slice(0, n)
    .map((group) => group.best);
}
