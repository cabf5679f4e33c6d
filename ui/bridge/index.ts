export { invokeHost, isDesktopShell, openDialog, saveDialog, writeFile } from "./host";
export type { DialogFilter, DialogOptions, InvokeOptions } from "./host";
export { saveOrDownload, saveFilterFor } from "./saveOrDownload";
