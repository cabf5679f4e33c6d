// The export dialog: the file format, the package's sets as the plan sees them, and the two
// exports. A press on the backdrop or Escape closes it; a package saved (or its save dialog cancelled)
// closes it too; a failure leaves it open with the notice set, and goes when it closes.

import { useEffect, useRef, type MouseEvent } from "react";
import { translate } from "../../foundation/i18n";
import { Icon, Section, Segmented } from "../../foundation/kit";
import { useModal } from "../../foundation/useModal";
import type { StoreFormat } from "../../document/formats";
import type { ScreenshotProject } from "../../document/project";
import type { SceneDocument } from "../../render/types";
import type { EditorMode } from "../editorView";
import { noticeAfterExport, storageFullNotice } from "../../editor/saveScheduler";
import { exportPackage, exportSingle, type ExportOutcome } from "./exportImages";
import { planLines, type ExportFileFormat, type PlanLine } from "./packagePlan";

export interface ExportDialogProps {
  project: ScreenshotProject;
  mode: EditorMode;
  /** The document on the stage and its selected slide. */
  doc: SceneDocument;
  slide: number;
  /** The project's current format. */
  format: StoreFormat;
  fileFormat: ExportFileFormat;
  onFileFormat(format: ExportFileFormat): void;
  exporting: boolean;
  onExporting(exporting: boolean): void;
  /** Replaces the editor's notice by a function of the one shown. */
  onNotice(update: (notice: string) => string): void;
  /** Whether the editor's latest write of the project failed, read when an export ends. */
  lastWriteFailed(): boolean;
  onClose(): void;
}

const fileFormats = [
  { value: "png", label: "PNG" },
  { value: "jpg", label: "JPG" },
] as const;

function PlanItem({ line }: { line: PlanLine }) {
  let note = translate("not created yet");
  if (line.slides !== null) {
    note = `${line.slides} slides`;
    if (line.samples.length > 0) note += translate(" · sample screen on {slides}", { slides: line.samples.join(", ") });
  }
  return (
    <li className={line.ok ? "ok" : "miss"}>
      <Icon name={line.ok ? "check" : "close"} size={16} />
      <span>
        <b>{line.label}</b> · {line.width} × {line.height}
      </span>
      <small>{note}</small>
    </li>
  );
}

export function ExportDialog(props: ExportDialogProps) {
  const { project, format, fileFormat, exporting, onClose } = props;
  // An export ends after later renders: it reports to the editor as it stands then.
  const latest = useRef(props);
  latest.current = props;
  // The failure this dialog put in the editor's notice. It belongs to the dialog: once closed, the
  // user mends its cause in the editor, and the next export says what holds then.
  const failure = useRef<string | null>(null);
  useEffect(
    () => () => {
      const shown = failure.current;
      if (shown !== null) latest.current.onNotice((notice) => (notice === shown ? "" : notice));
    },
    [],
  );
  const settle = (outcome: ExportOutcome) => {
    const { onNotice, lastWriteFailed } = latest.current;
    failure.current = outcome.ok ? null : outcome.notice;
    if (outcome.ok) onNotice((notice) => noticeAfterExport(notice, translate(storageFullNotice), lastWriteFailed()));
    else onNotice(() => outcome.notice);
    return outcome.ok;
  };
  const single = async () => {
    settle(await exportSingle({ project, mode: props.mode, doc: props.doc, slide: props.slide, format, fileFormat }));
  };
  const whole = async () => {
    if (settle(await exportPackage(project, format, fileFormat, props.onExporting))) latest.current.onClose();
  };
  const modal = useModal<HTMLDivElement>(onClose, { main: ".vq-btn.white" });
  const onBackdrop = (event: MouseEvent) => {
    if (event.target === event.currentTarget) onClose();
  };
  return (
    <div ref={modal} className="vq-modal" role="dialog" aria-modal="true" aria-labelledby="vq-export-title" onClick={onBackdrop}>
      <div className="vq-card">
        <div className="vq-card-head">
          <h2 id="vq-export-title">{translate("Export")}</h2>
          <button type="button" className="vq-ib" aria-label={translate("Close")} onClick={onClose}>
            <Icon name="close" />
          </button>
        </div>
        <p className="vq-note">
          {translate(
            "One design, every store size. Files are saved in RGB without transparency, accepted by App Store Connect and Google Play.",
          )}
        </p>
        <Section label={translate("File format")}>
          <Segmented value={fileFormat} options={fileFormats} onChange={props.onFileFormat} />
        </Section>
        <Section label={translate("In the ZIP package")}>
          <ul className="vq-plan">
            {planLines(project, format.platform).map((line) => (
              <PlanItem key={line.label} line={line} />
            ))}
            <li className="ok">
              <Icon name="check" size={16} />
              <span>
                <b>Banner</b> · 1024 × 500
              </span>
              <small>{translate("{n} language(s)", { n: project.locales.length })}</small>
            </li>
          </ul>
        </Section>
        <div className="vq-row">
          <button type="button" className="vq-btn" onClick={() => void single()}>
            {translate("This slide only")}
          </button>
          <button type="button" className="vq-btn white" disabled={exporting} onClick={() => void whole()}>
            {translate(exporting ? "Exporting…" : "Download ZIP package")}
          </button>
        </div>
        <p className="vq-note">
          {translate("Then use")} <b>{translate("Apply to app")}</b>{" "}
          {translate("to install the package in the Xcode, Flutter or Android project.")}
        </p>
      </div>
    </div>
  );
}
