// The page's first render waits for the interface's face, read from its own files in a few
// milliseconds: a face that arrives after the first frame is read and set up on the page's thread
// in a task of its own, and every text of the page is laid out again in the frame after it, which
// together made the longest stall of a library's first second. A face that fails, or is slow to
// come, holds nothing back.

/** How long the first render waits at most for the face. */
export const FACE_WAIT_MS = 1000;

export interface FaceWait {
  /** Loads the face of `font` (a CSS font shorthand); settles once it has loaded or failed. */
  load(font: string): Promise<unknown>;
  /** The interface's font family list, as its style sheets give it; "" where there is none. */
  family(): string;
  setTimeout(run: () => void, ms: number): unknown;
}

/** Calls `render` once, when the interface's face has settled or after `FACE_WAIT_MS`, whichever is first. */
export function renderAfterFace(render: () => void, wait: FaceWait): void {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    render();
  };
  wait.setTimeout(once, FACE_WAIT_MS);
  let loading: Promise<unknown>;
  try {
    const family = wait.family().trim();
    loading = family ? wait.load(`16px ${family}`) : Promise.resolve();
  } catch {
    loading = Promise.resolve();
  }
  loading.then(once, once);
}

/** The page's own face loading, or none where the engine has no font loading API. */
export const pageFaceWait = (): FaceWait => ({
  load: (font) => (typeof document.fonts?.load === "function" ? document.fonts.load(font) : Promise.resolve()),
  family: () => getComputedStyle(document.documentElement).getPropertyValue("--font"),
  setTimeout: (run, ms) => setTimeout(run, ms),
});
