// Where a project's records are kept.

/** The icon, screenshots and mockups keys of a project, in that order. */
export function projectKeys(id: string): [string, string, string] {
  return [`vesk-icon-editor-v1:${id}`, `vesk-screenshots-project:${id}`, `vesk-mockups-project-v1:${id}`];
}
