import { relative } from "node:path";
import { BaseSequencer, type TestSpecification } from "vitest/node";

// The order in which the page's files start in Chromium: the long ones first, so that the layer
// does not end with one worker still on a long file that started late while the others sit idle.
// Vitest alone starts the largest files first on a clean checkout, and size says little of how
// long a file runs. The seconds are those each file took in a whole run of the suite on eight
// cores; the files not named (all shorter) follow in Vitest's own order. A figure that has gone
// stale only moves a file in the queue. The real window's layer keeps Vitest's order: its long
// files measure frames and time limits, and started first they would run while the host's layer
// and the listing still hold every core.
const SECONDS: Record<string, number> = {
  "tests/browser/screenshotStyles.test.ts": 50,
  "tests/browser/storePreview.test.ts": 49,
  "tests/browser/library.test.ts": 49,
  "tests/browser/exportInstaller.test.ts": 39,
  "tests/browser/exportPackage.test.ts": 38,
  "tests/browser/screenshotEditorSaving.test.ts": 37,
  "tests/browser/screenshotEditor.test.ts": 37,
  "tests/browser/libraryCreate.test.ts": 35,
  "tests/browser/screenshotEditorLanguages.test.ts": 33,
  "tests/browser/render.test.ts": 33,
  "tests/browser/exportPackagePlay.test.ts": 33,
  "tests/browser/mockupsEditing.test.ts": 32,
  "tests/browser/iconEditor.test.ts": 32,
  "tests/browser/libraryFiles.test.ts": 31,
  "tests/browser/iconEditorPreview.test.ts": 30,
};

export class LongFirst extends BaseSequencer {
  override async sort(files: TestSpecification[]): Promise<TestSpecification[]> {
    const root = this.ctx.config.root;
    const seconds = (file: TestSpecification) => SECONDS[relative(root, file.moduleId)] ?? 0;
    // A stable sort: the files without a figure keep Vitest's order among themselves.
    return (await super.sort(files)).sort((a, b) => seconds(b) - seconds(a));
  }
}
