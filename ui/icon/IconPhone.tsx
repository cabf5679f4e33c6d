import { memo, type RefObject } from "react";
import { translate } from "../foundation/i18n";
import type { IconEditorModel, PreviewDevice } from "./iconEditorModel";
import { PHONE_SIDE } from "./livePreview";

/** The colours of the phone's placeholder icons. */
export const phonePreviewColors = ["#6f7cf7", "#f2786b", "#52c08f", "#f4c04e", "#c36be0", "#55b6ea", "#ee6f9d", "#8d94ab"];
/** The 0-based cell of the user's icon among the 24 of the home screen. */
export const previewIconSlot = 5;

function placeholder(color: string) {
  return { background: `linear-gradient(160deg, ${color}, ${color}cc)` };
}

const DEVICES: ReadonlyArray<readonly [PreviewDevice, string]> = [
  ["ios", "iPhone"],
  ["android", "Android"],
];

// The preview column: a drawn phone whose home screen holds the user's icon among placeholder
// apps; a long name under it is shortened as the phones do, and shows whole on hover. The style
// shapes it as an iPhone or an Android phone. Edits of the icon do not change it: the icon
// reaches its canvas without a render.
export const IconPhone = memo(function IconPhone(props: {
  device: PreviewDevice;
  appName: string;
  canvas: RefObject<HTMLCanvasElement | null>;
  model: IconEditorModel;
}) {
  const { device } = props;
  const deviceName = device === "android" ? "Android" : "iPhone";
  return (
    <aside className="icon-preview-panel">
      <div className="icon-phone-tabs" role="group" aria-label={translate("Preview device")}>
        {DEVICES.map(([value, caption]) => (
          <button
            key={value}
            type="button"
            className={device === value ? "active" : undefined}
            aria-pressed={device === value}
            onClick={() => props.model.setDevice(value)}
          >
            {caption}
          </button>
        ))}
      </div>
      <div
        className={`icon-phone ${device}`}
        role="img"
        aria-label={translate("Icon preview on the {device} home screen", { device: deviceName })}
      >
        <div className="icon-phone-status">
          <b>9:41</b>
          <i />
        </div>
        <div className="icon-phone-glance">
          <b>{translate("Fri, Nov 20")}</b>
          <span>☀ 24 °C</span>
        </div>
        <div className="icon-phone-grid">
          {Array.from({ length: 24 }, (_, cell) =>
            cell === previewIconSlot ? (
              <span key={cell} className="mine">
                <canvas ref={props.canvas} width={PHONE_SIDE} height={PHONE_SIDE} />
                <em title={props.appName}>{props.appName}</em>
              </span>
            ) : (
              <span key={cell}>
                <i style={placeholder(phonePreviewColors[cell % 8]!)} />
              </span>
            ),
          )}
        </div>
        <div className="icon-phone-search">{translate("Search")}</div>
        <div className="icon-phone-dock">
          {[4, 5, 6, 7].map((index) => (
            <i key={index} style={placeholder(phonePreviewColors[index]!)} />
          ))}
        </div>
      </div>
      <p className="icon-preview-note">
        {device === "android"
          ? translate("Most Android phones crop the icon into a circle.")
          : translate("iOS trims the corners of the icon.")}
      </p>
    </aside>
  );
});
