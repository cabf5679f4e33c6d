// The zlib stream of a PNG's rows, made here rather than by the engine's CompressionStream: the
// engine's zlib at its default level spends most of an export on a full-size picture. Rows are
// filtered "Up" (each byte less the one above it), which turns flat areas and vertical runs into
// zeros and gradients into short repeats; those are taken as runs one or three bytes back (a
// repeated byte, a repeated pixel) and everything is written with Huffman codes made for each
// piece. That is a fraction of the engine's time for files of about the same size.

const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
// Per match length (3 to 258): its symbol (257 to 285), its extra bits' value and count.
const LENGTH_SYMBOL = new Uint16Array(259);
const LENGTH_EXTRA_VALUE = new Uint8Array(259);
const LENGTH_EXTRA_BITS = new Uint8Array(259);
for (let code = 0; code < 29; code++) {
  const end = code < 28 ? LENGTH_BASE[code + 1]! : 259;
  for (let length = LENGTH_BASE[code]!; length < end; length++) {
    LENGTH_SYMBOL[length] = 257 + code;
    LENGTH_EXTRA_VALUE[length] = length - LENGTH_BASE[code]!;
    LENGTH_EXTRA_BITS[length] = LENGTH_EXTRA[code]!;
  }
}
// 258 has a symbol of its own (285) rather than 284 with all extra bits set.
LENGTH_SYMBOL[258] = 285;
LENGTH_EXTRA_VALUE[258] = 0;
LENGTH_EXTRA_BITS[258] = 0;
const MAX_MATCH = 258;
// The order in which a block's header lists the lengths of the code-length codes.
const CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

/** Huffman code lengths of at most `limit` bits for these symbol counts (0 for unused symbols). */
export function huffmanLengths(counts: ArrayLike<number>, limit: number): Uint8Array {
  const n = counts.length;
  const lengths = new Uint8Array(n);
  let weights = Array.from(counts, (count) => count);
  for (;;) {
    const used: number[] = [];
    for (let s = 0; s < n; s++) if (weights[s]! > 0) used.push(s);
    if (used.length === 0) return lengths;
    if (used.length === 1) {
      lengths[used[0]!] = 1;
      return lengths;
    }
    // Two queues: the leaves sorted by weight, and the merged nodes in the order made (which is
    // also by weight). A node's parent is recorded to read each leaf's depth at the end.
    used.sort((a, b) => weights[a]! - weights[b]! || a - b);
    const leaves = used.length;
    const weight = new Float64Array(2 * leaves);
    const parent = new Int32Array(2 * leaves);
    used.forEach((s, i) => (weight[i] = weights[s]!));
    let leaf = 0;
    let node = leaves;
    let made = leaves;
    const smallest = () => (leaf < leaves && (node >= made || weight[leaf]! <= weight[node]!) ? leaf++ : node++);
    while (made < 2 * leaves - 1) {
      const a = smallest();
      const b = smallest();
      weight[made] = weight[a]! + weight[b]!;
      parent[a] = made;
      parent[b] = made;
      made++;
    }
    const depth = new Uint8Array(2 * leaves);
    let deepest = 0;
    for (let i = made - 2; i >= 0; i--) {
      depth[i] = depth[parent[i]!]! + 1;
      if (i < leaves) deepest = Math.max(deepest, depth[i]!);
    }
    if (deepest <= limit) {
      used.forEach((s, i) => (lengths[s] = depth[i]!));
      return lengths;
    }
    // Too deep: flatten the counts and build again.
    weights = weights.map((w) => (w > 0 ? (w >> 1) | 1 : 0));
  }
}

/** The canonical codes of these lengths, bit-reversed for writing least significant bit first. */
function canonicalCodes(lengths: Uint8Array): Uint16Array {
  const perLength = new Uint16Array(16);
  for (const length of lengths) if (length > 0) perLength[length]!++;
  const next = new Uint16Array(16);
  for (let bits = 1, code = 0; bits < 16; bits++) {
    code = (code + perLength[bits - 1]!) << 1;
    next[bits] = code;
  }
  // perLength[0] counts nothing (lengths of 0 are skipped), so the first code of each length is
  // as RFC 1951 gives it.
  const codes = new Uint16Array(lengths.length);
  lengths.forEach((length, symbol) => {
    if (length === 0) return;
    let code = next[length]!++;
    let reversed = 0;
    for (let i = 0; i < length; i++) ((reversed = (reversed << 1) | (code & 1)), (code >>= 1));
    codes[symbol] = reversed;
  });
  return codes;
}

// Per symbol of the piece being compressed: a literal byte (0 to 255), or a repeat as
// 256 + ((length - 3) << 1 | 1 when three bytes back). One buffer serves every piece, since a
// piece is compressed in one go (and a worker compresses one at a time).
let symbolBuffer = new Uint16Array(0);

// The bits of a piece as they are written, least significant first.
interface Bits {
  out: Uint8Array;
  at: number;
  bits: number;
  count: number;
}

// Up to 24 bits at once.
function put(w: Bits, value: number, bits: number): void {
  w.bits |= value << w.count;
  w.count += bits;
  while (w.count >= 8) {
    w.out[w.at++] = w.bits & 0xff;
    w.bits >>>= 8;
    w.count -= 8;
  }
}

/**
 * A piece of a zlib stream's body: `data` compressed as one block of its own, then an empty
 * stored block, so that the piece ends on a whole byte. Its repeats reach only within the piece,
 * so pieces made apart (by different workers) and joined in order by `zlibStream` inflate to
 * their data joined.
 */
export function deflatePiece(data: Uint8Array): Uint8Array {
  if (data.length === 0) return new Uint8Array(0);
  if (symbolBuffer.length < data.length) symbolBuffer = new Uint16Array(data.length);
  const symbols = symbolBuffer;
  const literalCounts = new Uint32Array(286);
  const distanceCounts = new Uint32Array(30);
  let used = 0;
  const end = data.length;
  for (let i = 0; i < end;) {
    const byte = data[i]!;
    let length = 0;
    let distance = 0;
    const limit = Math.min(end, i + MAX_MATCH);
    if (i >= 1 && data[i - 1] === byte) {
      let j = i + 1;
      while (j < limit && data[j] === byte) j++;
      length = j - i;
      distance = 1;
    }
    // After a run of three bytes or more, a repeated pixel (three bytes back) cannot reach
    // further than the run did: it is sought only after shorter runs.
    if (length < 3 && i >= 3 && data[i - 3] === byte) {
      let j = i + 1;
      while (j < limit && data[j] === data[j - 3]) j++;
      if (j - i > length) ((length = j - i), (distance = 3));
    }
    if (length >= 3) {
      symbols[used++] = 256 + (((length - 3) << 1) | (distance === 3 ? 1 : 0));
      literalCounts[LENGTH_SYMBOL[length]!]!++;
      distanceCounts[distance === 1 ? 0 : 2]!++;
      i += length;
    } else {
      symbols[used++] = byte;
      literalCounts[byte]!++;
      i++;
    }
  }
  literalCounts[256] = 1;
  return block(symbols, used, literalCounts, distanceCounts);
}

// The block of these symbols, then the empty stored block, in an array of exactly their size.
function block(symbols: Uint16Array, used: number, literalCounts: Uint32Array, distanceCounts: Uint32Array): Uint8Array {
  const near = distanceCounts[0]!;
  const far = distanceCounts[2]!;
  // Two distance codes at least, so that the distance code is a complete one.
  if (near === 0) distanceCounts[0] = 1;
  if (far === 0) distanceCounts[2] = 1;
  const literalLengths = huffmanLengths(literalCounts, 15);
  const distanceLengths = huffmanLengths(distanceCounts, 15);
  let literals = 286;
  while (literals > 257 && literalLengths[literals - 1] === 0) literals--;
  let distances = 30;
  while (distances > 1 && distanceLengths[distances - 1] === 0) distances--;
  const all = new Uint8Array(literals + distances);
  all.set(literalLengths.subarray(0, literals));
  all.set(distanceLengths.subarray(0, distances), literals);
  // The code lengths are written one by one with a code of their own (no run codes).
  const lengthCounts = new Uint32Array(19);
  for (const length of all) lengthCounts[length]!++;
  const lengthLengths = huffmanLengths(lengthCounts, 7);
  const lengthCodes = canonicalCodes(lengthLengths);
  let listed = 19;
  while (listed > 4 && lengthLengths[CODE_LENGTH_ORDER[listed - 1]!] === 0) listed--;

  // The size in bits, from the counts: the header, the symbols with their extra bits (the two
  // distances used have none), then the stored block's three bits, padding and four bytes.
  let size = 17 + 3 * listed;
  for (const length of all) size += lengthLengths[length]!;
  for (let s = 0; s < 286; s++) size += literalCounts[s]! * (literalLengths[s]! + (s > 256 ? LENGTH_EXTRA[s - 257]! : 0));
  size += near * distanceLengths[0]! + far * distanceLengths[2]!;
  const w: Bits = { out: new Uint8Array(Math.ceil((size + 3) / 8) + 4), at: 0, bits: 0, count: 0 };

  put(w, 0, 1); // not the final block: the stream ends with an empty one
  put(w, 2, 2); // dynamic Huffman codes
  put(w, literals - 257, 5);
  put(w, distances - 1, 5);
  put(w, listed - 4, 4);
  for (let i = 0; i < listed; i++) put(w, lengthLengths[CODE_LENGTH_ORDER[i]!]!, 3);
  for (const length of all) put(w, lengthCodes[length]!, lengthLengths[length]!);

  const literalCodes = canonicalCodes(literalLengths);
  const distanceCodes = canonicalCodes(distanceLengths);
  // Per repeat symbol: its length's code followed by its extra bits and their bit count (at
  // most 20), and its distance's code with its bit count in the upper half.
  const repeatCodes = new Uint32Array(2 * (MAX_MATCH - 2));
  const repeatBits = new Uint8Array(2 * (MAX_MATCH - 2));
  const repeatDistances = new Uint32Array(2 * (MAX_MATCH - 2));
  for (let length = 3; length <= MAX_MATCH; length++) {
    const code = LENGTH_SYMBOL[length]!;
    for (const back of [0, 1]) {
      const k = ((length - 3) << 1) | back;
      const d = back ? 2 : 0;
      repeatCodes[k] = literalCodes[code]! | (LENGTH_EXTRA_VALUE[length]! << literalLengths[code]!);
      repeatBits[k] = literalLengths[code]! + LENGTH_EXTRA_BITS[length]!;
      repeatDistances[k] = distanceCodes[d]! | (distanceLengths[d]! << 16);
    }
  }
  // The symbols are written with the bit buffer in locals: at most 20 bits at a time onto
  // fewer than 8 pending, which stays within 32 bits.
  const out = w.out;
  let at = w.at;
  let bits = w.bits;
  let count = w.count;
  for (let k = 0; k < used; k++) {
    const symbol = symbols[k]!;
    if (symbol < 256) {
      bits |= literalCodes[symbol]! << count;
      count += literalLengths[symbol]!;
    } else {
      const repeat = symbol - 256;
      bits |= repeatCodes[repeat]! << count;
      count += repeatBits[repeat]!;
      while (count >= 8) {
        out[at++] = bits & 0xff;
        bits >>>= 8;
        count -= 8;
      }
      const distance = repeatDistances[repeat]!;
      bits |= (distance & 0xffff) << count;
      count += distance >>> 16;
    }
    while (count >= 8) {
      out[at++] = bits & 0xff;
      bits >>>= 8;
      count -= 8;
    }
  }
  w.at = at;
  w.bits = bits;
  w.count = count;
  put(w, literalCodes[256]!, literalLengths[256]!);
  // The empty stored block: not final, type 0, padding to the byte, then its length and the
  // length's complement.
  put(w, 0, 3);
  if (w.count > 0) put(w, 0, 8 - w.count);
  w.out.set([0x00, 0x00, 0xff, 0xff], w.at);
  if (w.at + 4 !== w.out.length) throw new Error(`The block took ${w.at + 4} bytes, not ${w.out.length}.`);
  return w.out;
}

const ADLER_BASE = 65521;

/** The Adler-32 of `data`, or of the bytes already summed to `adler` followed by `data`. */
export function adler32(data: Uint8Array, adler = 1): number {
  let a = adler & 0xffff;
  let b = adler >>> 16;
  for (let k = 0; k < data.length;) {
    const end = Math.min(data.length, k + 5552);
    for (; k < end; k++) ((a += data[k]!), (b += a));
    a %= ADLER_BASE;
    b %= ADLER_BASE;
  }
  return ((b << 16) | a) >>> 0;
}

/** The Adler-32 of two runs of bytes joined, from each run's own and the second one's length. */
export function adler32Combine(first: number, second: number, secondLength: number): number {
  const rem = secondLength % ADLER_BASE;
  const a = ((first & 0xffff) + (second & 0xffff) + ADLER_BASE - 1) % ADLER_BASE;
  const b = ((rem * (first & 0xffff)) % ADLER_BASE) + (first >>> 16) + (second >>> 16) + ADLER_BASE - rem;
  return (((b % ADLER_BASE) << 16) | a) >>> 0;
}

/**
 * The zlib stream of pieces from `deflatePiece`, in order, given the Adler-32 of all their data:
 * the header (a 32 KiB window, the fastest level's flag), the pieces, an empty final block and
 * the checksum.
 */
export function zlibStream(pieces: readonly Uint8Array[], adler: number): Uint8Array[] {
  const head = new Uint8Array([0x78, 0x01]);
  // The final block with fixed codes holds only its end (code 256: seven zero bits).
  const tail = new Uint8Array([0x03, 0x00, adler >>> 24, (adler >>> 16) & 0xff, (adler >>> 8) & 0xff, adler & 0xff]);
  return [head, ...pieces, tail];
}

/** A zlib stream written a piece at a time, each piece a `deflatePiece` of its own. */
export class RowDeflater {
  private readonly pieces: Uint8Array[] = [];
  private adler = 1;

  /** Compresses the next bytes of the stream. */
  push(data: Uint8Array): void {
    if (data.length === 0) return;
    this.pieces.push(deflatePiece(data));
    this.adler = adler32(data, this.adler);
  }

  /** Ends the stream and gives it in pieces. */
  finish(): Uint8Array[] {
    return zlibStream(this.pieces, this.adler);
  }
}
