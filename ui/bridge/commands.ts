// The seven host commands as the page sees them: each name with its argument record and
// the record its call resolves with. `invokeHost` accepts only these names, so a misspelt
// command, a missing argument or a misread result is a compile error, not a runtime text.
// Keys and record shapes are the host's: never rename them here.

/** The four providers of the assistant, in the order `ai_status` reports them. */
export type ProviderId = "codex" | "claude" | "openai" | "openrouter";

/** One provider's status: `detail` is an English sentence, translated for display. */
export interface Provider {
  id: ProviderId;
  ready: boolean;
  detail: string;
}

/** A fetched page or image: `body` is the text, or a data URL in image mode. */
export interface Fetched {
  url: string;
  body: string;
}

/** The project kinds the installer recognises; a newer host may report others. */
export type ProjectKind = "xcode" | "flutter" | "android-app" | "android-project";

/** One file that an installation would write; `size` is in bytes. */
export interface PreviewFile {
  source: string;
  target: string;
  size: number;
  existing: boolean;
  existingSha256: string | null;
}

/** The result of `preview_export`. */
export interface ApplyPreview {
  archiveSha256: string;
  projectKind: ProjectKind | (string & {});
  files: readonly PreviewFile[];
  skipped: readonly string[];
}

/**
 * The argument of `apply_export`. `files` must be the preview's list as it was received:
 * the host compares it field by field with a fresh preview, members the page does not know
 * included, so it is passed on and never rebuilt.
 */
export interface ApplyRequest {
  archivePath: string;
  projectPath: string;
  archiveSha256: string;
  files: readonly PreviewFile[];
}

type NoArguments = Record<string, never>;

export interface HostCommands {
  ai_status: { args: NoArguments; result: Provider[] };
  ai_set_key: { args: { provider: ProviderId; key: string }; result: null };
  ai_fetch: { args: { url: string; page?: string | null; binary: boolean }; result: Fetched };
  ai_generate: {
    args: { provider: ProviderId; model: string | null; system: string; prompt: string; schema: object };
    result: string;
  };
  preview_export: { args: { archivePath: string; projectPath: string }; result: ApplyPreview };
  apply_export: { args: { request: ApplyRequest }; result: string };
  undo_last_apply: { args: NoArguments; result: null };
}

export type HostCommand = keyof HostCommands;
export type HostArgs<K extends HostCommand> = HostCommands[K]["args"];
export type HostResult<K extends HostCommand> = HostCommands[K]["result"];
