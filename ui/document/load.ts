// Reading a stored screenshot project: the current form as it is, the older form converted,
// anything else replaced by a default that must never be written over the stored text.
import { parseSplitRecord } from "../foundation/jsonDepth";
import { pageRecordStore, readSplit, type RecordStore } from "../foundation/storage";
import { migrateLegacyProject } from "./migrate";
import { newScreenshotProject, type ScreenshotProject } from "./project";
import { isLegacyScreenshotProject, isScreenshotProject } from "./validate";

export interface LoadResult {
  project: ScreenshotProject;
  /** The stored text was unusable: the project is a default and must never be stored under the key. */
  protected: boolean;
}

/** Reads the project stored under `key`. Never writes; every failure gives a protected default. */
export function loadScreenshotProject(key: string, store: RecordStore = pageRecordStore): LoadResult {
  let value: unknown;
  try {
    // A listing's pictures are read as strings of their own, not as one text parsed whole.
    const record = readSplit(store, key);
    if (record === null) return { project: newScreenshotProject(), protected: false };
    value = parseSplitRecord(record);
    // The current form is tested before the older one.
    if (isScreenshotProject(value)) return { project: value, protected: false };
    if (isLegacyScreenshotProject(value)) return { project: migrateLegacyProject(value), protected: false };
  } catch {
    // An unreadable store, text that is no JSON or nested too deeply, or a conversion that fails:
    // the text stays as it is.
  }
  return { project: newScreenshotProject(), protected: true };
}
