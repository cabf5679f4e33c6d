// The elements panel: add badges, shapes and stickers, and edit the selected badge, shape,
// sticker or image layer.

import "../editor.css";
import "./panels.css";
import "./cards.css";
import { translate } from "../../foundation/i18n";
import { ColorField, PanelHead, Section, Segmented, Slider, Tile, Toggle } from "../../foundation/kit";
import { newId } from "../../generator/ids";
import { normalizeHex } from "../../render/color";
import { layerText } from "../../render/text";
import type { BadgeLayer, ImageLayer, ShapeLayer, StickerLayer } from "../../document/scene/layers";
import type { EditorApi } from "../editorApi";
import { firstFillColor, gradientFill, newBadgeLayer, newShapeLayer, newStickerLayer, shapeFillFields } from "./elementRules";
import { FontSelect } from "./FontSelect";
import { LayerActionBar } from "./LayerActionBar";
import { setFields, setText } from "./layerFields";
import { badgeKinds, shapeKinds, stickerEmoji } from "./panelTables";

type Props<L> = { api: EditorApi; layer: L };

const percent = (v: number) => `${Math.round(v * 100)}%`;

function RotationSlider({ api, rot }: { api: EditorApi; rot: number | undefined }) {
  return (
    <Slider
      label={translate("Rotation")}
      value={rot ?? 0}
      min={-180}
      max={180}
      step={0.5}
      unit="°"
      onChange={(v) => setFields(api, { rot: v }, "rot")}
    />
  );
}

function OpacitySlider({ api, opacity }: { api: EditorApi; opacity: number | undefined }) {
  return (
    <Slider
      label={translate("Opacity")}
      value={opacity ?? 1}
      min={0.05}
      max={1}
      step={0.01}
      format={percent}
      onChange={(v) => setFields(api, { opacity: v }, "op")}
    />
  );
}

function BadgeEditor({ api, layer }: Props<BadgeLayer>) {
  const kind = layer.kind ?? "";
  const label = badgeKinds.find((row) => row.kind === kind)?.label;
  const text = (field: "title" | "sub" | "author", placeholder: string) => (
    <input
      className="vq-field"
      placeholder={placeholder}
      value={layerText(layer, field, api.locale)}
      onChange={(event) => setText(api, field, event.target.value)}
    />
  );
  return (
    <Section label={translate("{name} selected", { name: label ? translate(label) : "" })}>
      {text("title", translate("Title"))}
      {["laurel", "review", "stat"].includes(kind) && text("sub", kind === "review" ? translate("Comment") : translate("Subtitle"))}
      {kind === "review" && text("author", translate("Name"))}
      {kind === "bubble" && (
        <Segmented
          value={layer.tail ?? "left"}
          options={[
            { value: "left", label: translate("Tail on the left") },
            { value: "right", label: translate("Tail on the right") },
          ]}
          onChange={(tail) => setFields(api, { tail }, "tail")}
        />
      )}
      <FontSelect value={layer.font} onChange={(font) => setFields(api, { font }, "font")} />
      <Slider
        label={translate("Size")}
        value={layer.size}
        min={12}
        max={140}
        onChange={(v) => setFields(api, { size: Math.round(v) }, "size")}
      />
      <RotationSlider api={api} rot={layer.rot} />
      <ColorField label={translate("Text")} value={layer.color} onChange={(color) => setFields(api, { color }, "color")} />
      {["chip", "bubble", "review", "stat"].includes(kind) && (
        <ColorField
          label={translate("Background")}
          value={normalizeHex(layer.bg ?? "#ffffff")}
          onChange={(bg) => setFields(api, { bg }, "bg")}
        />
      )}
      {["rating", "review", "stat"].includes(kind) && (
        <ColorField
          label={translate("Accent")}
          value={normalizeHex(layer.accent ?? "#ffc83d")}
          onChange={(accent) => setFields(api, { accent }, "accent")}
        />
      )}
      {kind === "chip" && (
        <input
          className="vq-field"
          maxLength={4}
          placeholder={translate("Icon emoji (optional)")}
          value={layer.icon ?? ""}
          onChange={(event) => setFields(api, { icon: event.target.value || undefined }, "icon")}
        />
      )}
      <LayerActionBar api={api} />
    </Section>
  );
}

function ShapeEditor({ api, layer }: Props<ShapeLayer>) {
  const pair = Array.isArray(layer.fill);
  const first = normalizeHex(firstFillColor(layer));
  return (
    <Section label={translate("Shape selected")}>
      <div className="vq-tiles four">
        {shapeKinds.map((row) => (
          <Tile
            key={row.kind}
            icon={row.kind}
            label={translate(row.label)}
            on={layer.shape === row.kind}
            onClick={() => setFields(api, { shape: row.kind }, "shape")}
          />
        ))}
      </div>
      <Slider
        label={translate("Width")}
        value={layer.w}
        min={20}
        max={1400}
        step={2}
        onChange={(v) => setFields(api, { w: Math.round(v) }, "w")}
      />
      <Slider
        label={translate("Height")}
        value={layer.h || layer.w}
        min={20}
        max={1400}
        step={2}
        onChange={(v) => setFields(api, { h: Math.round(v) }, "h")}
      />
      <RotationSlider api={api} rot={layer.rot} />
      <OpacitySlider api={api} opacity={layer.opacity} />
      <ColorField label={translate("Color")} value={first} onChange={(c) => setFields(api, shapeFillFields(layer, 0, c), "f0")} />
      {pair && (
        <ColorField
          label={translate("Color 2")}
          value={normalizeHex((layer.fill as string[])[1] ?? first)}
          onChange={(c) => setFields(api, shapeFillFields(layer, 1, c), "f1")}
        />
      )}
      <Toggle label={translate("Gradient")} value={pair} onChange={(on) => setFields(api, gradientFill(layer, on))} />
      <LayerActionBar api={api} />
    </Section>
  );
}

function StickerEditor({ api, layer }: Props<StickerLayer>) {
  return (
    <Section label={translate("Sticker selected")}>
      <Slider
        label={translate("Size")}
        value={layer.size}
        min={30}
        max={600}
        onChange={(v) => setFields(api, { size: Math.round(v) }, "size")}
      />
      <RotationSlider api={api} rot={layer.rot} />
      <LayerActionBar api={api} />
    </Section>
  );
}

function ImageEditor({ api, layer }: Props<ImageLayer>) {
  return (
    <Section label={translate("Image selected")}>
      <Slider
        label={translate("Size")}
        value={layer.w}
        min={30}
        max={1200}
        step={2}
        onChange={(v) => setFields(api, { w: Math.round(v) }, "w")}
      />
      <Slider
        label={translate("Corners")}
        value={layer.radius ?? 0}
        min={0}
        max={0.5}
        step={0.01}
        format={(v) => `${Math.round(v * 200)}%`}
        onChange={(radius) => setFields(api, { radius }, "r")}
      />
      <OpacitySlider api={api} opacity={layer.opacity} />
      <LayerActionBar api={api} />
    </Section>
  );
}

export function ElementsPanel({ api }: { api: EditorApi }) {
  const layer = api.layer;
  const add = (make: (id: string) => Parameters<EditorApi["addLayer"]>[0]) => api.addLayer(make(newId()));
  return (
    <>
      <PanelHead title={translate("Elements")} />
      {layer?.type === "badge" && <BadgeEditor key={layer.id} api={api} layer={layer} />}
      {layer?.type === "shape" && <ShapeEditor key={layer.id} api={api} layer={layer} />}
      {layer?.type === "sticker" && <StickerEditor key={layer.id} api={api} layer={layer} />}
      {layer?.type === "image" && <ImageEditor key={layer.id} api={api} layer={layer} />}
      <Section label={translate("Badges and reviews")}>
        <div className="vq-tiles">
          {badgeKinds.map((row) => (
            <Tile
              key={row.kind}
              icon={row.icon}
              label={translate(row.label)}
              onClick={() => add((id) => newBadgeLayer(api.doc, row.kind, id))}
            />
          ))}
        </div>
      </Section>
      <Section label={translate("Shapes")}>
        <div className="vq-tiles four">
          {shapeKinds.map((row) => (
            <Tile
              key={row.kind}
              icon={row.kind}
              label={translate(row.label)}
              onClick={() => add((id) => newShapeLayer(api.doc, row.kind, id))}
            />
          ))}
        </div>
      </Section>
      <Section label={translate("Stickers")}>
        <div className="vq-emoji">
          {stickerEmoji.map((char) => (
            <button key={char} type="button" onClick={() => add((id) => newStickerLayer(api.doc, char, id))}>
              {char}
            </button>
          ))}
        </div>
      </Section>
    </>
  );
}
