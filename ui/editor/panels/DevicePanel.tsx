// The device panel: add a device, or change the selected one's model, finish, angle, size,
// shadow and screen.

import "../editor.css";
import "./panels.css";
import "./cards.css";
import { translate } from "../../foundation/i18n";
import { EmptyNote, Icon, PanelHead, Section, Segmented, Slider, Tile } from "../../foundation/kit";
import { newId } from "../../generator/ids";
import { deviceFinishes, deviceModels, isComputerModel } from "../../render/devices";
import { resolveImageUrl } from "../../render/images";
import { sampleScreenKinds } from "../../render/screens";
import type { DeviceLayer } from "../../document/scene/layers";
import type { EditorApi } from "../editorApi";
import { applyToAllDevices, isPresetOn, modelChoices, newDeviceLayer, sampleScreenRef, turnedFields } from "./deviceRules";
import { LayerActionBar } from "./LayerActionBar";
import { pickOnePicture, setFields } from "./layerFields";
import { finishGradient } from "./paletteRules";
import { deviceAnglePresets } from "./panelTables";
import { useRenderEnv } from "../useRenderEnv";

const modelIcons: Readonly<Record<string, string>> = {
  iphone: "phone",
  android: "phone",
  ipad: "tablet",
  tablet: "tablet",
  frameless: "frameless",
  laptop: "laptop",
  desktop: "desktop",
  browser: "browser",
};

const percent = (v: number) => `${Math.round(v * 100)}%`;

const angleSliders = [
  { label: "Turn", field: "tiltY", fallback: 0, min: -50, max: 50, step: 0.5, key: "ty" },
  { label: "Tilt", field: "tiltX", fallback: 0, min: -45, max: 45, step: 0.5, key: "tx" },
  { label: "Rotation", field: "rot", fallback: 0, min: -180, max: 180, step: 0.5, key: "rot" },
] as const;

const noPicture = { fit: undefined, zoom: undefined, panX: undefined, panY: undefined };

function DevicePicks({ api }: { api: EditorApi }) {
  const devices = api.slide.layers.filter((layer): layer is DeviceLayer => layer.type === "device");
  return (
    <>
      <EmptyNote>{translate("Click a device on the slide to change its model, angle or screenshot.")}</EmptyNote>
      {devices.length > 0 && (
        <Section label={translate("On this slide")}>
          {devices.map((device, i) => (
            <button key={device.id} type="button" className="vq-pick" onClick={() => api.select(api.slideIndex, device.id)}>
              <Icon name={modelIcons[device.model] ?? "phone"} size={16} />
              {translate("Device {n}", { n: i + 1 })} ·{" "}
              {deviceModels[device.model] ? translate(deviceModels[device.model]!.label) : device.model}
            </button>
          ))}
        </Section>
      )}
      <button
        type="button"
        className="vq-btn white wide"
        onClick={() => api.addLayer(newDeviceLayer(api.doc, api.model, api.wide, newId()))}
      >
        <Icon name="plus" />
        {translate("Add device")}
      </button>
    </>
  );
}

function ScreenChoices({ api, device }: { api: EditorApi; device: DeviceLayer }) {
  const env = useRenderEnv();
  const setScreen = (screen: string) => setFields(api, { screen, ...noPicture }, "screen");
  return (
    <Section label="Screenshot">
      <button type="button" className="vq-drop" onClick={() => pickOnePicture(api, setScreen)}>
        <Icon name="uploads" />
        {translate("Upload screenshot")}
        <small>{translate("or drag an image straight onto the device")}</small>
      </button>
      <div className="vq-grid g3">
        {api.uploads.map((id) => (
          <button
            key={id}
            type="button"
            className={device.screen === `up:${id}` ? "vq-shot on" : "vq-shot"}
            onClick={() => setScreen(`up:${id}`)}
          >
            <img src={resolveImageUrl(env, `up:${id}`)} alt="" />
          </button>
        ))}
        {sampleScreenKinds.map((kind, k) => (
          <button
            key={kind}
            type="button"
            title={translate("Sample screen")}
            className={device.screen?.startsWith(`ph:${kind}`) ? "vq-shot sample on" : "vq-shot sample"}
            onClick={() => setScreen(sampleScreenRef(k))}
          >
            {kind}
          </button>
        ))}
        {device.screen ? (
          <button type="button" className="vq-shot sample" onClick={() => setScreen("")}>
            {translate("empty")}
          </button>
        ) : null}
      </div>
    </Section>
  );
}

function PictureFit({ api, device }: { api: EditorApi; device: DeviceLayer }) {
  return (
    <Section label={translate("Picture in the screen")}>
      <Segmented
        value={device.fit ?? "cover"}
        options={[
          { value: "cover", label: translate("Fill (crop)") },
          { value: "contain", label: translate("Whole image") },
        ]}
        onChange={(fit) => setFields(api, { fit }, "fit")}
      />
      <Slider
        label={translate("Zoom")}
        value={device.zoom ?? 1}
        min={0.5}
        max={4}
        step={0.01}
        format={percent}
        onChange={(zoom) => setFields(api, { zoom }, "zoom")}
      />
      <Slider
        label={translate("Move across")}
        value={device.panX ?? 0}
        min={-1}
        max={1}
        step={0.01}
        format={(v) => String(Math.round(v * 100))}
        onChange={(panX) => setFields(api, { panX }, "panX")}
      />
      <Slider
        label={translate("Move up/down")}
        value={device.panY ?? 0}
        min={-1}
        max={1}
        step={0.01}
        format={(v) => String(Math.round(v * 100))}
        onChange={(panY) => setFields(api, { panY }, "panY")}
      />
      <button type="button" className="vq-btn white wide" onClick={() => setFields(api, noPicture, "fitreset")}>
        {translate("Reset position")}
      </button>
      <p className="vq-note">{translate("Or hold Alt and drag the device to slide the picture inside it.")}</p>
    </Section>
  );
}

function DeviceEditor({ api, device }: { api: EditorApi; device: DeviceLayer }) {
  const withLayouts = !!api.layouts;
  return (
    <>
      <Section label={translate("Model")}>
        <div className="vq-tiles">
          {modelChoices(withLayouts).map((model) => (
            <Tile
              key={model}
              icon={modelIcons[model] ?? "phone"}
              label={translate(deviceModels[model]!.label)}
              on={device.model === model}
              onClick={() => setFields(api, { model }, "model")}
            />
          ))}
        </div>
        {withLayouts && !isComputerModel(device.model) && (
          <Segmented
            value={!!device.land}
            options={[
              { value: false, label: translate("Portrait") },
              { value: true, label: translate("Landscape") },
            ]}
            onChange={(land) => setFields(api, turnedFields(device, land), "land")}
          />
        )}
      </Section>
      <Section label={translate("Frame finish")}>
        <div className="vq-finishes">
          {Object.entries(deviceFinishes).map(([id, finish]) => (
            <button
              key={id}
              type="button"
              title={translate(finish.label)}
              aria-label={translate(finish.label)}
              className={device.finish === id ? "on" : undefined}
              style={{ background: finishGradient(id) }}
              onClick={() => setFields(api, { finish: id }, "finish")}
            />
          ))}
        </div>
        <button
          type="button"
          className="vq-btn white wide"
          onClick={() => {
            api.edit(applyToAllDevices(device, !withLayouts));
            api.toast(withLayouts ? translate("Finish applied to all devices") : translate("Model and finish applied to all devices"));
          }}
        >
          <Icon name="layers" />
          {translate("Apply to all devices")}
        </button>
      </Section>
      <Section label={translate("Angle")}>
        <div className="vq-presets">
          {deviceAnglePresets.map((preset) => (
            <button
              key={preset.label}
              type="button"
              className={isPresetOn(device, preset) ? "on" : undefined}
              onClick={() => setFields(api, { tiltX: preset.tiltX, tiltY: preset.tiltY, rot: preset.rot }, "tilt")}
            >
              {translate(preset.label)}
            </button>
          ))}
        </div>
        {angleSliders.map((s) => (
          <Slider
            key={s.field}
            label={translate(s.label)}
            value={device[s.field] ?? s.fallback}
            min={s.min}
            max={s.max}
            step={s.step}
            unit="°"
            onChange={(v) => setFields(api, { [s.field]: v }, s.key)}
          />
        ))}
        <Slider
          label={translate("Size")}
          value={device.w}
          min={60}
          max={1400}
          step={2}
          onChange={(w) => setFields(api, { w: Math.round(w) }, "w")}
        />
        <Slider
          label={translate("Shadow")}
          value={device.shadow ?? 0.6}
          min={0}
          max={1}
          step={0.01}
          format={percent}
          onChange={(shadow) => setFields(api, { shadow }, "shadow")}
        />
      </Section>
      <ScreenChoices api={api} device={device} />
      {device.screen?.startsWith("up:") && <PictureFit api={api} device={device} />}
      <LayerActionBar api={api} />
    </>
  );
}

export function DevicePanel({ api }: { api: EditorApi }) {
  const device = api.layer?.type === "device" ? api.layer : null;
  return (
    <>
      <PanelHead title={translate("Device")} />
      {device ? <DeviceEditor api={api} device={device} /> : <DevicePicks api={api} />}
    </>
  );
}
