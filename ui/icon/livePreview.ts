import type { IconSettings } from "./settings";

// The editor's live preview: every change starts the two drawings (the stage at 512 pixels with
// the record's corners, the phone at 180 pixels square) and makes earlier ones stale. A stale
// drawing neither paints nor reports, so a slow picture never covers a newer state.

export type DrawIcon<S> = (settings: IconSettings, side: number) => Promise<S>;

export const STAGE_SIDE = 512;
export const PHONE_SIDE = 180;

export class LivePreview<S> {
  private generation = 0;

  constructor(
    private readonly draw: DrawIcon<S>,
    private readonly paint: (stage: S, phone: S) => void,
    private readonly failed: () => void,
  ) {}

  /** Starts the drawings of this record; only the latest record's drawings paint or report. */
  show(settings: IconSettings): void {
    const generation = ++this.generation;
    Promise.all([this.draw(settings, STAGE_SIDE), this.draw({ ...settings, radius: 0 }, PHONE_SIDE)]).then(
      ([stage, phone]) => {
        if (generation === this.generation) this.paint(stage, phone);
      },
      () => {
        if (generation === this.generation) this.failed();
      },
    );
  }

  /** Makes every running drawing stale (the view went away). */
  stop(): void {
    this.generation++;
  }
}
