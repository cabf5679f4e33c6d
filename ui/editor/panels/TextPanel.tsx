// The text panel: add a title, subtitle or tag, and edit the selected text layer.

import "../editor.css";
import "./panels.css";
import "./cards.css";
import { useState } from "react";
import { translate } from "../../foundation/i18n";
import { ColorField, EmptyNote, Icon, PanelHead, Section, Segmented, Slider, Tile, Toggle } from "../../foundation/kit";
import { newId } from "../../generator/ids";
import { fontFamilies, nearestWeight } from "../../render/fonts";
import { layerText } from "../../render/text";
import type { TextLayer } from "../../document/scene/layers";
import type { EditorApi } from "../editorApi";
import { FontSelect } from "./FontSelect";
import { LayerActionBar } from "./LayerActionBar";
import { setFields, setText } from "./layerFields";
import { copyStyleLabel, copyStyleToRole, newTextLayer, pickLabel, weightLabel, type TextRole } from "./textRules";

const textSliders = [
  { label: "Size", field: "size", min: 16, max: 280, step: 1, round: true },
  { label: "Box width", field: "w", min: 120, max: 1000, step: 2, round: true },
  { label: "Line height", field: "lh", min: 0.75, max: 1.8, step: 0.01 },
  { label: "Letter spacing", field: "ls", min: -0.1, max: 0.3, step: 0.005 },
  { label: "Rotation", field: "rot", min: -45, max: 45, step: 0.5, unit: "°" },
] as const;

function AddTiles({ api }: { api: EditorApi }) {
  const add = (role: TextRole) => api.addLayer(newTextLayer(api.doc, api.slide, role, newId()));
  return (
    <div className="vq-tiles">
      <Tile icon={<span className="vq-glyph">H1</span>} label={translate("Title")} onClick={() => add("title")} />
      <Tile icon={<span className="vq-glyph light">Aa</span>} label={translate("Subtitle")} onClick={() => add("subtitle")} />
      <Tile icon="tag" label={translate("Tag")} onClick={() => add("label")} />
    </div>
  );
}

function TextPicks({ api }: { api: EditorApi }) {
  const texts = api.slide.layers.filter((layer): layer is TextLayer => layer.type === "text");
  return (
    <>
      <EmptyNote>{translate("Click any text on the slide to edit it, or add a new one above.")}</EmptyNote>
      {texts.length > 0 && (
        <Section label={translate("On this slide")}>
          {texts.map((layer) => (
            <button
              key={layer.id}
              type="button"
              className="vq-pick"
              style={{ fontFamily: `"${layer.font}"` }}
              onClick={() => api.select(api.slideIndex, layer.id)}
            >
              {pickLabel(layer, api.locale)}
            </button>
          ))}
        </Section>
      )}
    </>
  );
}

// The text area keeps what is typed in its own state, so a key renders the area alone: the
// layer's slide and the rest of the editor follow after the paint. A text that
// changes from elsewhere (undo, another language) replaces the typed one, and so does another
// layer's text: what was typed into one layer is never shown for another. A key goes to the
// layer of the area's render, the one whose text it shows, even when another was selected since.
function TextField({ api, layer }: { api: EditorApi; layer: TextLayer }) {
  const text = layerText(layer, "text", api.locale);
  const [typed, setTyped] = useState(text);
  const [rendered, setRendered] = useState({ id: layer.id, text });
  if (rendered.id !== layer.id || rendered.text !== text) {
    setRendered({ id: layer.id, text });
    setTyped(text);
  }
  return (
    <textarea
      className="vq-field"
      rows={3}
      value={typed}
      onChange={(event) => {
        setTyped(event.target.value);
        setText(api, "text", event.target.value, true);
      }}
    />
  );
}

function TextEditor({ api, layer }: { api: EditorApi; layer: TextLayer }) {
  const family = fontFamilies.find((f) => f.name === layer.font);
  const weights = family?.weights ?? [];
  const otherLanguage = api.locale !== api.baseLocale;
  return (
    <>
      <TextField api={api} layer={layer} />
      <p className="vq-note">
        Use <b>*asterisks*</b>
        {translate(" to highlight with the accent color and ")}
        <b>_underscores_</b>
        {translate(" for the accent font.")}
        {otherLanguage && translate(" Editing the {locale} language.", { locale: api.locale })}
      </p>
      <Section label={translate("Font")}>
        <FontSelect value={layer.font} onChange={(font) => setFields(api, { font, weight: nearestWeight(font, layer.weight) }, "font")} />
        {weights.length > 1 && (
          <Segmented
            wrap
            value={nearestWeight(layer.font, layer.weight)}
            options={weights.map((weight) => ({ value: weight, label: <span style={{ fontWeight: weight }}>{weightLabel(weight)}</span> }))}
            onChange={(weight) => setFields(api, { weight }, "weight")}
          />
        )}
        <div className="vq-sub-label">
          {translate("Accent font")}
          <small>{translate("for _words_")}</small>
        </div>
        <FontSelect value={layer.accentFont ?? layer.font} onChange={(accentFont) => setFields(api, { accentFont }, "accentFont")} />
      </Section>
      <Section label="Layout">
        <Segmented
          value={layer.align}
          options={[
            { value: "left", label: <Icon name="alignL" />, title: translate("Left") },
            { value: "center", label: <Icon name="alignC" />, title: translate("Center") },
            { value: "right", label: <Icon name="alignR" />, title: translate("Right") },
          ]}
          onChange={(align) => setFields(api, { align }, "align")}
        />
        {textSliders.map((s) => (
          <Slider
            key={s.field}
            label={translate(s.label)}
            value={(layer as unknown as Record<string, number | undefined>)[s.field] ?? 0}
            min={s.min}
            max={s.max}
            step={s.step}
            unit={"unit" in s ? s.unit : ""}
            onChange={(v) => setFields(api, { [s.field]: "round" in s ? Math.round(v) : v }, s.field)}
          />
        ))}
        <Toggle label={translate("Uppercase")} value={!!layer.upper} onChange={(upper) => setFields(api, { upper }, "upper")} />
        <Toggle label={translate("Soft shadow")} value={!!layer.shadow} onChange={(shadow) => setFields(api, { shadow }, "shadow")} />
      </Section>
      <Section label={translate("Color")}>
        <ColorField label={translate("Text")} value={layer.color} onChange={(color) => setFields(api, { color }, "color")} />
        <ColorField label={translate("Accent")} value={layer.accent ?? ""} onChange={(accent) => setFields(api, { accent }, "accent")} />
        <button
          type="button"
          className="vq-btn ghost wide"
          onClick={() => {
            api.edit(copyStyleToRole(layer));
            api.toast(translate("Style applied to all slides"));
          }}
        >
          <Icon name="layers" />
          {translate(copyStyleLabel(layer.role))}
        </button>
        <LayerActionBar api={api} />
      </Section>
    </>
  );
}

export function TextPanel({ api }: { api: EditorApi }) {
  const layer = api.layer?.type === "text" ? api.layer : null;
  return (
    <>
      <PanelHead title={translate("Text")} />
      <AddTiles api={api} />
      {layer ? <TextEditor key={layer.id} api={api} layer={layer} /> : <TextPicks api={api} />}
    </>
  );
}
