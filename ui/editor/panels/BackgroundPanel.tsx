// The background panel: presets, type, colours, gradient stops, mesh glows, a background
// image, grain and pattern, for every slide or for the selected one.

import "../editor.css";
import "./panels.css";
import "./cards.css";
import { translate } from "../../foundation/i18n";
import { ColorField, Icon, PanelHead, Section, Segmented, Slider } from "../../foundation/kit";
import { backgroundCss } from "../../render/background";
import { normalizeHex } from "../../render/color";
import { resolveImageUrl } from "../../render/images";
import type { Background, ImageBackground, LinearBackground, MeshBackground } from "../../render/types";
import type { EditorApi } from "../editorApi";
import {
  backgroundEdit,
  backgroundKey,
  backgroundTypeLabel,
  convertBackground,
  nextGradientColor,
  replaceWith,
  shownBackground,
  shuffleGlows,
  type BackgroundScope,
} from "./backgroundRules";
import { backgroundPresets } from "./panelTables";
import { pickOnePicture } from "./layerFields";
import { useRenderEnv } from "../useRenderEnv";

export interface BackgroundPanelProps {
  api: EditorApi;
  scope: BackgroundScope;
  setScope(scope: BackgroundScope): void;
}

type Change = (bg: Background) => void;
type Edit = (change: Change, field?: string) => void;

const fields = (bg: Background) => bg as Background & Record<string, unknown>;

function LinearFields({ bg, edit }: { bg: LinearBackground; edit: Edit }) {
  const colors = bg.colors ?? [];
  const stops =
    (change: (colors: string[]) => void): Change =>
    (b) =>
      change(((b as LinearBackground).colors ??= []));
  return (
    <>
      {colors.map((colour, i) => (
        <ColorField
          key={i}
          label={translate("Color {n}", { n: i + 1 })}
          value={normalizeHex(colour)}
          onChange={(c) =>
            edit(
              stops((list) => void (list[i] = c)),
              `c${i}`,
            )
          }
        />
      ))}
      <div className="vq-inline">
        {colors.length < 4 && (
          <button type="button" className="vq-btn ghost" onClick={() => edit(stops((list) => void list.push(nextGradientColor(list))))}>
            <Icon name="plus" />
            {translate("Color")}
          </button>
        )}
        {colors.length > 2 && (
          <button type="button" className="vq-btn ghost" onClick={() => edit(stops((list) => void list.pop()))}>
            <Icon name="trash" />
            {translate("Color")}
          </button>
        )}
      </div>
      <Slider
        label={translate("Angle")}
        value={bg.angle ?? 160}
        min={0}
        max={360}
        unit="°"
        onChange={(v) => edit((b) => void ((b as LinearBackground).angle = Math.round(v)), "angle")}
      />
    </>
  );
}

function MeshFields({ bg, edit }: { bg: MeshBackground; edit: Edit }) {
  return (
    <>
      <ColorField
        label="Base"
        value={normalizeHex(bg.base ?? "#111111")}
        onChange={(c) => edit((b) => void ((b as MeshBackground).base = c), "base")}
      />
      {(bg.blobs ?? []).map((blob, i) => (
        <ColorField
          key={i}
          label={translate("Glow {n}", { n: i + 1 })}
          value={normalizeHex(blob.c)}
          onChange={(c) => edit((b) => void ((b as MeshBackground).blobs![i]!.c = c), `b${i}`)}
        />
      ))}
      <button type="button" className="vq-btn ghost wide" onClick={() => edit(shuffleGlows())}>
        <Icon name="shuffle" />
        {translate("Shuffle glows")}
      </button>
    </>
  );
}

function ImageFields({ api, bg, edit }: { api: EditorApi; bg: ImageBackground; edit: Edit }) {
  const env = useRenderEnv();
  const setSrc = (src: string) => edit((b) => void ((b as ImageBackground).src = src));
  return (
    <>
      <button type="button" className="vq-drop" onClick={() => pickOnePicture(api, setSrc)}>
        <Icon name="image" />
        {bg.src ? translate("Change image") : translate("Upload background image")}
        <small>{translate("Photo, texture or brand art")}</small>
      </button>
      {api.uploads.length > 0 && (
        <div className="vq-grid g3">
          {api.uploads.map((id) => (
            <button key={id} type="button" className={bg.src === `up:${id}` ? "vq-shot on" : "vq-shot"} onClick={() => setSrc(`up:${id}`)}>
              <img src={resolveImageUrl(env, `up:${id}`)} alt="" />
            </button>
          ))}
        </div>
      )}
      <Slider
        label={translate("Blur")}
        value={bg.blur ?? 0}
        min={0}
        max={30}
        onChange={(v) => edit((b) => void ((b as ImageBackground).blur = Math.round(v)), "blur")}
      />
      <ColorField
        label={translate("Overlay")}
        value={normalizeHex(bg.overlay ?? "#000000")}
        onChange={(c) => edit((b) => void ((b as ImageBackground).overlay = c), "ov")}
      />
      <Slider
        label={translate("Intensity")}
        value={bg.overlayOpacity ?? 0}
        min={0}
        max={1}
        step={0.01}
        format={(v) => `${Math.round(v * 100)}%`}
        onChange={(v) => edit((b) => void ((b as ImageBackground).overlayOpacity = v), "ovo")}
      />
    </>
  );
}

export function BackgroundPanel({ api, scope, setScope }: BackgroundPanelProps) {
  const env = useRenderEnv();
  const bg = shownBackground(api.doc, api.slideIndex, scope);
  const edit: Edit = (change, field) => api.edit(backgroundEdit(scope, api.slideIndex, change), backgroundKey(scope, field));
  const replace = (record: Background) => edit(replaceWith(record));
  const types = [
    { value: "solid", label: translate("Solid") },
    { value: "linear", label: translate("Gradient") },
    { value: "mesh", label: translate("Mesh") },
    { value: "image", label: translate("Image") },
    ...(api.transparent ? [{ value: "none", label: translate("No background") }] : []),
  ];
  const caption =
    translate(backgroundTypeLabel(bg)) + (api.layouts ? "" : ` · ${scope === "slide" ? translate("this slide") : translate("all slides")}`);
  return (
    <>
      <PanelHead title={translate("Background")} />
      <div className="vq-bgprev" style={{ background: backgroundCss(env, bg) }}>
        <span>{caption}</span>
      </div>
      {!api.layouts && (
        <Segmented
          value={scope}
          options={[
            { value: "all" as const, label: translate("All slides") },
            { value: "slide" as const, label: translate("This slide") },
          ]}
          onChange={setScope}
        />
      )}
      <Section label={translate("Presets")}>
        <div className="vq-grid">
          {backgroundPresets.map((preset, i) => (
            <button
              key={i}
              type="button"
              className="vq-chip-btn"
              aria-label={translate("Preset {n}", { n: i + 1 })}
              style={{ background: backgroundCss(env, preset) }}
              onClick={() => replace(preset)}
            />
          ))}
        </div>
      </Section>
      <Section label={translate("Style")}>
        <Segmented wrap={!!api.transparent} value={bg.type} options={types} onChange={(type) => replace(convertBackground(bg, type))} />
        {bg.type === "none" && (
          <p className="vq-note">{translate("No background: the PNG is saved with transparency, ready to paste into a site or slide.")}</p>
        )}
        {bg.type === "solid" && (
          <ColorField
            label={translate("Color")}
            value={normalizeHex(bg.color ?? "#111111")}
            onChange={(c) => edit((b) => void (fields(b).color = c), "color")}
          />
        )}
        {bg.type === "linear" && <LinearFields bg={bg} edit={edit} />}
        {bg.type === "mesh" && <MeshFields bg={bg} edit={edit} />}
        {bg.type === "image" && <ImageFields api={api} bg={bg} edit={edit} />}
      </Section>
      <Section label={translate("Texture")}>
        <Slider
          label={translate("Grain")}
          value={bg.grain ?? 0}
          min={0}
          max={0.6}
          step={0.01}
          format={(v) => `${Math.round(v * 166)}%`}
          onChange={(v) => edit((b) => void (fields(b).grain = v), "grain")}
        />
        <Segmented
          value={bg.pattern ?? "none"}
          options={[
            { value: "none", label: translate("No pattern") },
            { value: "dots", label: translate("Dots") },
            { value: "grid", label: translate("Grid") },
          ]}
          onChange={(pattern) => edit((b) => void (fields(b).pattern = pattern))}
        />
      </Section>
    </>
  );
}
