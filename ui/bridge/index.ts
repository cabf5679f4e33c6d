export { invokeHost, isDesktopShell, openDialog, saveDialog, writeFile } from "./host";
export type { DialogFilter, DialogOptions, InvokeOptions } from "./host";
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
export { saveOrDownload, saveFilterFor } from "./saveOrDownload";
