export { invokeHost, isDesktopShell, openDialog, openFileStream, saveDialog, writeFile } from "./host";
export type { DialogFilter, DialogOptions, FileStream, InvokeOptions } from "./host";
export type {
  ApplyPreview,
  ApplyRequest,
  Fetched,
  HostArgs,
  HostCommand,
  HostCommands,
  HostResult,
  PreviewFile,
  ProjectKind,
  Provider,
  ProviderId,
} from "./commands";
export { saveOrDownload, saveFilterFor, saveInParts } from "./saveOrDownload";
export type { PartSink } from "./saveOrDownload";
