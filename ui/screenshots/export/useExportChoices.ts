import { useState } from "react";
import type { ExportFileFormat } from "./packagePlan";

/** The export's view state: the file format (kept while the editor is open) and the package flag. */
export function useExportChoices() {
  const [fileFormat, setFileFormat] = useState<ExportFileFormat>("png");
  const [exporting, setExporting] = useState(false);
  return { fileFormat, setFileFormat, exporting, setExporting };
}

export type ExportChoices = ReturnType<typeof useExportChoices>;
