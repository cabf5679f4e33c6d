export { invokeHost, isDesktopShell, openDialog, openFileStream, saveDialog, titleFileChoosers, writeFile } from "./host";
export type { ChooserTitles, DialogFilter, DialogOptions, FileStream, InvokeOptions } from "./host";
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
