// The first records of a new project, written from its id. A refused write throws, so that the
// creation removes whatever was written and reports the failure.

import type { AiProject } from "../assistant";
import { newScreenshotProject } from "../document";
import type { RecordStore } from "../foundation/storage";
import type { IconTemplate } from "../icon";
import { projectKeys, type ProjectSeed } from "./library";

function writeRecords(store: RecordStore, id: string, records: readonly (unknown | undefined)[]): void {
  const keys = projectKeys(id);
  records.forEach((record, index) => {
    if (record === undefined) return;
    const result = store.write(keys[index]!, JSON.stringify(record));
    if (!result.ok) throw result.error;
  });
}

export function iconTemplateSeed(template: IconTemplate, store: RecordStore): ProjectSeed {
  return (id) => writeRecords(store, id, [template.settings]);
}

export function screenshotTemplateSeed(theme: string, palette: number, store: RecordStore): ProjectSeed {
  return (id) => writeRecords(store, id, [undefined, newScreenshotProject(theme, palette)]);
}

export function assistantSeed(project: AiProject, store: RecordStore): ProjectSeed {
  return (id) => writeRecords(store, id, [project.icon, project.shots, project.mockup]);
}
