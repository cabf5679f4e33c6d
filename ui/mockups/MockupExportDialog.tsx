// The export dialog: size factor, file format and the download button.

import { translate } from "../foundation/i18n";
import { Icon, Section } from "../foundation/kit";
import { useModal } from "../foundation/useModal";
import { mockupExportScales, mockupExportSize } from "./mockupOps";
import { mockupTexts as texts } from "./mockupTexts";
import type { MockupsEditorState } from "./useMockupsEditor";

export function MockupExportDialog({ editor }: { editor: MockupsEditorState }) {
  const dialog = editor.exportDialog;
  const close = () => dialog.setOpen(false);
  const modal = useModal<HTMLDivElement>(close, { main: ".vq-btn.white" });
  const note = translate(editor.transparent ? texts.noteTransparent : texts.noteOpaque);
  const formats = [
    { value: "png" as const, label: "PNG", disabled: false },
    { value: "jpg" as const, label: "JPG", disabled: editor.transparent },
  ];
  return (
    <div
      ref={modal}
      className="vq-modal"
      role="dialog"
      aria-modal="true"
      aria-labelledby="vq-mockup-export"
      onClick={(event) => {
        if (event.target === event.currentTarget) close();
      }}
    >
      <div className="vq-card">
        <div className="vq-card-head">
          <h2 id="vq-mockup-export">{translate(texts.exportHeading)}</h2>
          <button type="button" className="vq-ib" aria-label={translate(texts.close)} onClick={close}>
            <Icon name="close" />
          </button>
        </div>
        <p className="vq-note">
          {note}
          {editor.samplesRemain ? ` ${translate(texts.noteSamples)}` : ""}
        </p>
        <Section label={translate(texts.size)}>
          <div className="vq-seg" role="group">
            {mockupExportScales.map((scale) => {
              const { width, height } = mockupExportSize(editor.aspect, scale);
              const on = dialog.scale === scale;
              return (
                <button
                  key={scale}
                  type="button"
                  className={on ? "on" : undefined}
                  aria-pressed={on}
                  onClick={() => dialog.setScale(scale)}
                >
                  {`${scale}× · ${width} × ${height}`}
                </button>
              );
            })}
          </div>
        </Section>
        <Section label={translate(texts.fileFormat)}>
          <div className="vq-seg" role="group">
            {formats.map((format) => {
              const on = dialog.format === format.value;
              return (
                <button
                  key={format.value}
                  type="button"
                  className={on ? "on" : undefined}
                  aria-pressed={on}
                  disabled={format.disabled}
                  title={format.disabled ? translate(texts.jpgTitle) : undefined}
                  onClick={() => dialog.setFormat(format.value)}
                >
                  {format.label}
                </button>
              );
            })}
          </div>
        </Section>
        <button type="button" className="vq-btn white" disabled={dialog.exporting} onClick={() => void dialog.run()}>
          {translate(dialog.exporting ? texts.exporting : texts.download)}
        </button>
      </div>
    </div>
  );
}
