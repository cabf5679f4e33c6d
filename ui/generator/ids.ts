// Ids of slides, layers and uploads.

/**
 * A random id: the base-36 digits of a random fraction after "0.", at most eight of them.
 * Ids are not checked for collisions; eight base-36 digits make one vanishingly rare.
 */
export function newId(): string {
  for (;;) {
    const id = Math.random().toString(36).slice(2, 10);
    // A fraction of exactly 0 has no digits; draw again rather than hand out an empty id.
    if (id.length > 0) return id;
  }
}
