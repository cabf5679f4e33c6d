// The foot under the strip: the sample-screen bar and the gesture hints.

import { Fragment } from "react";
import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import { slidesWithSampleScreens } from "../document/screens";
import type { ScreenshotEditorState } from "./useScreenshotEditor";

function SampleBar({ editor }: { editor: ScreenshotEditorState }) {
  const { uploads, operations } = editor;
  const addScreenshots = () =>
    uploads.pickFiles(
      true,
      (files) =>
        void uploads.addFiles(files).then((refs) => {
          if (refs.length > 0) operations.fillPhones(refs);
        }),
    );
  return (
    <div className="vq-samplebar">
      <span>
        <b>{translate("These are sample screens.")}</b> {translate("Add yours and the set is ready.")}
      </span>
      <button type="button" className="vq-btn white sm" onClick={addScreenshots}>
        {translate("Add screenshots")}
      </button>
      <button type="button" className="vq-ib" aria-label={translate("Hide")} title={translate("Hide")} onClick={editor.hideSampleBar}>
        <Icon name="close" size={16} />
      </button>
    </div>
  );
}

const hints: readonly [keys: readonly string[], word: string][] = [
  [[translate("Drag")], translate("move")],
  [[translate("Corner")], translate("resize")],
  [[translate("Dot")], translate("rotate")],
  [["Ctrl", "Z"], translate("undo")],
  [["Ctrl", "C", "/", "V"], translate("copy to another slide")],
  [["Del"], translate("remove")],
];

export function EditorFoot({ editor }: { editor: ScreenshotEditorState }) {
  const showBar = editor.sampleBarShown && slidesWithSampleScreens(editor.doc).length > 0;
  return (
    <footer className="vq-foot">
      {showBar && <SampleBar editor={editor} />}
      <div className="vq-hint">
        {hints.map(([keys, word]) => (
          <span key={word}>
            {keys.map((key) => (key === "/" ? <Fragment key={key}>/ </Fragment> : <kbd key={key}>{key}</kbd>))}
            {word}
          </span>
        ))}
      </div>
    </footer>
  );
}
