// The editor's top bar: undo and redo, store, size, languages, the store preview toggle and
// the export button.

import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import { formatIds, storeFormats, type StoreDevice, type StorePlatform } from "../document/formats";
import type { ScreenshotEditorState } from "./useScreenshotEditor";

const sizeGroups: readonly { platform: StorePlatform; device: StoreDevice; label: string }[] = [
  { platform: "ios", device: "phone", label: "App Store · iPhone" },
  { platform: "ios", device: "tablet", label: "App Store · iPad" },
  { platform: "android", device: "phone", label: translate("Google Play · Phone") },
  { platform: "android", device: "tablet", label: "Google Play · Tablet" },
];

function LanguageMenu({ editor }: { editor: ScreenshotEditorState }) {
  const { project, languages } = editor;
  return (
    <div className="vq-cap vq-locale">
      <button type="button" aria-haspopup="menu" aria-expanded={languages.open} onClick={languages.toggle}>
        <Icon name="globe" />
        {project.locale}
      </button>
      {languages.open && (
        <div className="vq-menu" role="menu">
          {project.locales.map((code, i) => (
            <button
              key={code}
              type="button"
              role="menuitemradio"
              aria-checked={code === project.locale}
              className={code === project.locale ? "on" : undefined}
              onClick={() => languages.choose(code)}
            >
              {code}
              {i === 0 && <small>base</small>}
            </button>
          ))}
          <form
            onSubmit={(event) => {
              event.preventDefault();
              languages.add();
            }}
          >
            <input
              aria-label={translate("New language")}
              placeholder={translate("New language · pt-BR")}
              value={languages.typed}
              onChange={(event) => languages.setTyped(event.target.value)}
            />
            <button type="submit">{translate("Add")}</button>
          </form>
        </div>
      )}
    </div>
  );
}

export function EditorTopBar({ editor }: { editor: ScreenshotEditorState }) {
  const { history, project, format, operations } = editor;
  return (
    <header className="vq-top">
      <div className="vq-cap">
        <button
          type="button"
          className="vq-ib"
          title={translate("Undo (Ctrl+Z)")}
          aria-label={translate("Undo")}
          disabled={!history.canUndo}
          onClick={history.undo}
        >
          <Icon name="undo" />
        </button>
        <button
          type="button"
          className="vq-ib"
          title={translate("Redo (Ctrl+Shift+Z)")}
          aria-label={translate("Redo")}
          disabled={!history.canRedo}
          onClick={history.redo}
        >
          <Icon name="redo" />
        </button>
      </div>
      <div className="vq-cap vq-seg-top" role="group" aria-label={translate("Store")}>
        {(["ios", "android"] as const).map((platform) => (
          <button
            key={platform}
            type="button"
            className={format.platform === platform ? "on" : undefined}
            onClick={() => operations.switchStore(platform)}
          >
            {platform === "ios" ? "App Store" : "Google Play"}
          </button>
        ))}
      </div>
      <label className="vq-cap vq-size">
        <Icon name="device" />
        {translate("Size")}
        <select
          aria-label={translate("Device and size")}
          value={project.format}
          onChange={(event) => operations.changeFormat(event.target.value)}
        >
          {sizeGroups
            .filter((group) => group.platform === format.platform)
            .map((group) => (
              <optgroup key={group.label} label={group.label}>
                {formatIds
                  .filter((id) => storeFormats[id]!.platform === group.platform && storeFormats[id]!.device === group.device)
                  .map((id) => (
                    <option key={id} value={id}>
                      {storeFormats[id]!.label}
                    </option>
                  ))}
              </optgroup>
            ))}
        </select>
      </label>
      <LanguageMenu editor={editor} />
      <div className="vq-spacer" />
      <button
        type="button"
        className={editor.previewShown ? "vq-cap vq-btn-top on" : "vq-cap vq-btn-top"}
        aria-pressed={editor.previewShown}
        onClick={() => editor.setPreviewShown((shown) => !shown)}
      >
        <Icon name="store" />
        {translate("Store preview")}
      </button>
      <button type="button" className="vq-btn white" onClick={() => editor.setExportOpen(true)}>
        <Icon name="download" />
        {translate("Export")}
      </button>
    </header>
  );
}
