import { memo, type ChangeEvent } from "react";
import { translate } from "../foundation/i18n";
import { IconColor, IconField, IconSelect, IconSlider, IconTabs } from "./controls";
import { iconGlyphs } from "./glyphs";
import { alertLine, type IconEditorModel, type IconEditorState, type OfferedFile } from "./iconEditorModel";
import { IconPreview } from "./IconPreview";
import { sizesOfPlatform, type IconBackground, type IconPlatform, type IconSource } from "./settings";
import { iconTemplates } from "./templates";

const PLATFORMS: ReadonlyArray<readonly [IconPlatform, string]> = [
  ["ios", "iOS"],
  ["android", "Android"],
  ["custom", translate("Custom")],
];

function platformCaption(value: string): string {
  return PLATFORMS.find(([platform]) => platform === value)?.[1] ?? value;
}

// The strip depends on nothing that edits change, so edits do not render its 24 previews again.
const Templates = memo(function Templates({ model }: { model: IconEditorModel }) {
  return (
    <details className="icon-templates">
      <summary>
        <span>{translate("Ready-made templates")}</span>
        <small>{iconTemplates.length}</small>
      </summary>
      <div>
        {iconTemplates.map((template) => (
          <button
            key={template.id}
            type="button"
            title={`${template.name} · ${template.note}`}
            aria-label={translate("Template {name}", { name: template.name })}
            onClick={() => model.applyTemplate(template)}
          >
            <IconPreview settings={template.settings} px={96} />
          </button>
        ))}
      </div>
    </details>
  );
});

function Foreground({ state, model }: { state: IconEditorState; model: IconEditorModel }) {
  const { settings } = state;
  const source = settings.source;
  const svg = source === "svg";
  const choose = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0] as OfferedFile | undefined;
    // Emptied at once, so that choosing the same file again is a new choice.
    event.target.value = "";
    void model.importFile(file);
  };
  return (
    <section>
      <h3>{translate("Foreground")}</h3>
      <IconTabs<IconSource>
        label={translate("Foreground type")}
        value={source}
        options={[
          ["clipart", translate("Shapes")],
          ["text", translate("Text")],
          ["image", translate("Image")],
          ["svg", "SVG"],
          ["none", translate("None")],
        ]}
        onChange={(value) => model.change({ source: value })}
      />
      {source === "clipart" && (
        <div className="icon-glyphs">
          {Object.entries(iconGlyphs).map(([id, glyph]) => (
            <button
              key={id}
              type="button"
              title={glyph.label}
              aria-label={translate("Shape {name}", { name: glyph.label })}
              className={settings.clipart === id ? "active" : undefined}
              onClick={() => model.change({ clipart: id })}
            >
              <svg width={18} height={18} viewBox="0 0 24 24" aria-hidden="true">
                <path d={glyph.d} fill="currentColor" fillRule="evenodd" />
              </svg>
            </button>
          ))}
        </div>
      )}
      {source === "text" && (
        <IconField label={translate("Text")}>
          <input
            type="text"
            maxLength={12}
            value={String(settings.text)}
            onChange={(event) => model.change({ text: event.target.value })}
          />
        </IconField>
      )}
      {(source === "image" || svg) && (
        <label className="icon-upload">
          {svg ? translate("Choose SVG") : translate("Choose image")}
          <input type="file" accept={svg ? ".svg,image/svg+xml" : "image/*"} onChange={choose} />
        </label>
      )}
      {(source === "text" || source === "clipart") && (
        <IconColor label={translate("Foreground color")} value={settings.color} onChange={(color) => model.change({ color })} />
      )}
      {source !== "none" && (
        <>
          <IconSlider
            label={translate("Padding")}
            value={settings.padding}
            min={0}
            max={45}
            onChange={(padding) => model.change({ padding })}
          />
          <IconSlider label={translate("Scale")} value={settings.scale} min={10} max={150} onChange={(scale) => model.change({ scale })} />
          <IconSlider
            label={translate("Rotation")}
            value={settings.rotation}
            min={-180}
            max={180}
            unit="°"
            onChange={(rotation) => model.change({ rotation })}
          />
          <IconSlider
            label={translate("Shadow")}
            value={settings.shadow}
            min={0}
            max={100}
            onChange={(shadow) => model.change({ shadow })}
          />
        </>
      )}
    </section>
  );
}

function Background({ state, model }: { state: IconEditorState; model: IconEditorModel }) {
  const { settings } = state;
  const filled = settings.background !== "transparent";
  return (
    <section>
      <h3>{translate("Icon background")}</h3>
      <IconTabs<IconBackground>
        label={translate("Background type")}
        value={settings.background}
        options={[
          ["solid", translate("Solid")],
          ["gradient", translate("Gradient")],
          ["transparent", translate("Transparent")],
        ]}
        onChange={(background) => model.change({ background })}
      />
      {filled && (
        <IconColor
          label={translate("Main color")}
          value={settings.backgroundColor}
          onChange={(backgroundColor) => model.change({ backgroundColor })}
        />
      )}
      {settings.background === "gradient" && (
        <>
          <IconColor
            label={translate("End color")}
            value={settings.gradientColor}
            onChange={(gradientColor) => model.change({ gradientColor })}
          />
          <IconSlider
            label={translate("Angle")}
            value={settings.gradientAngle}
            min={0}
            max={360}
            unit="°"
            onChange={(gradientAngle) => model.change({ gradientAngle })}
          />
        </>
      )}
      {filled && (
        <IconSlider label={translate("Gloss")} value={settings.gloss} min={0} max={100} onChange={(gloss) => model.change({ gloss })} />
      )}
      <IconSlider label={translate("Corners")} value={settings.radius} min={0} max={50} onChange={(radius) => model.change({ radius })} />
    </section>
  );
}

function Export({ state, model }: { state: IconEditorState; model: IconEditorModel }) {
  const { settings } = state;
  const line = alertLine(state);
  const radius = Number(settings.radius);
  return (
    <section>
      <h3>{translate("Export options")}</h3>
      <IconSelect
        label={translate("Platform")}
        value={settings.platform}
        values={PLATFORMS.map(([platform]) => platform)}
        caption={platformCaption}
        onChange={(platform) => model.setPlatform(platform as IconPlatform)}
      />
      <IconSelect
        label={translate("Size")}
        value={settings.size}
        values={sizesOfPlatform(settings.platform)}
        caption={(size) => `${size} × ${size} px`}
        onChange={(size) => model.change({ size: Number(size) })}
      />
      {settings.platform === "ios" && (settings.background === "transparent" || radius > 0) && (
        <p className="icon-export-note">
          {translate("For the App Store, use an opaque background and corners at 0. iOS applies the mask.")}
        </p>
      )}
      {settings.platform === "android" && (
        <p className="icon-export-note">
          {translate("For adaptive icons, keep the content inside the central safe area. The export creates one PNG, not adaptive layers.")}
        </p>
      )}
      <button type="button" className="icon-download" onClick={() => void model.downloadPng()}>
        {translate("Download PNG")}
      </button>
      <p className="icon-export-note">
        {translate("The ZIP includes iOS and Android. On iOS the corners are square and transparent areas get a white background.")}
      </p>
      <button type="button" className="icon-download icon-download-zip" disabled={state.zipping} onClick={() => void model.downloadZip()}>
        {state.zipping ? translate("Creating ZIP…") : translate("Download ZIP for iOS and Android")}
      </button>
      {state.unreadable && (
        <p className="icon-error" role="alert">
          {translate("Could not read the saved project. The original content was kept and changes will not be saved.")}
        </p>
      )}
      {line && (
        <p className="icon-error" role="alert">
          {line}
        </p>
      )}
    </section>
  );
}

/** The controls column: heading, templates, then the foreground, background and export sections. */
export function IconControls({ state, model }: { state: IconEditorState; model: IconEditorModel }) {
  return (
    <aside className="icon-controls">
      <div className="icon-heading">
        <span className="icon-eyebrow">{translate("ICON STUDIO")}</span>
        <h2>{translate("Create your icon")}</h2>
        <p>{translate("Customize every detail.")}</p>
      </div>
      <Templates model={model} />
      <Foreground state={state} model={model} />
      <Background state={state} model={model} />
      <Export state={state} model={model} />
    </aside>
  );
}
