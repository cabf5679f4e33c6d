// The images panel: upload images and use each one on a device, as an image layer or as the
// background; put every upload on the devices; remove an upload.

import "../editor.css";
import "./panels.css";
import "./cards.css";
import { translate } from "../../foundation/i18n";
import { Icon, PanelHead } from "../../foundation/kit";
import { newId } from "../../generator/ids";
import { resolveImageUrl } from "../../render/images";
import type { EditorApi } from "../editorApi";
import { imageAsBackground, newImageLayer, screenOnDevice, targetDevice } from "./elementRules";
import { useRenderEnv } from "../useRenderEnv";

/** What the images panel does with upload `id`. */
export function uploadActions(api: EditorApi, id: string) {
  const ref = `up:${id}`;
  return {
    onDevice() {
      const device = targetDevice(api.slide, api.layer);
      if (!device) return api.toast(translate("No device on this slide. Add one in Device."));
      api.edit(screenOnDevice(api.slideIndex, device.id, ref));
    },
    asImage: () => api.addLayer(newImageLayer(api.doc, ref, newId())),
    asBackground() {
      api.edit(imageAsBackground(ref));
      api.toast(translate("Background applied · adjust it in Background"));
    },
    remove: () => api.removeUpload(id),
  };
}

export function ImagesPanel({ api }: { api: EditorApi }) {
  const env = useRenderEnv();
  const count = api.uploads.length;
  return (
    <>
      <PanelHead title={translate("Images")} note={count > 0 ? String(count) : undefined} />
      <button type="button" className="vq-drop" onClick={() => api.pickFiles(true, (files) => void api.addFiles(files))}>
        <Icon name="uploads" />
        {translate("Drop images or click to upload")}
        <small>{translate("Screenshots, logos and photos stay on this computer only.")}</small>
      </button>
      {count > 0 && (
        <>
          <button type="button" className="vq-btn white wide" onClick={() => api.fillPhones(api.uploads.map((id) => `up:${id}`))}>
            <Icon name="device" />
            {translate("Put my screenshots on the devices")}
          </button>
          <div className="vq-grid g3">
            {api.uploads.map((id) => {
              const act = uploadActions(api, id);
              const actions = [
                { title: translate("Use on the device"), icon: "device", run: act.onDevice },
                { title: translate("Add as image"), icon: "image", run: act.asImage },
                { title: translate("Use as background"), icon: "background", run: act.asBackground },
                { title: translate("Remove"), icon: "trash", run: act.remove },
              ];
              return (
                <div key={id} className="vq-shot upload">
                  <img src={resolveImageUrl(env, `up:${id}`)} alt="" />
                  <div className="vq-up-actions">
                    {actions.map((action) => (
                      <button key={action.icon} type="button" title={action.title} aria-label={action.title} onClick={action.run}>
                        <Icon name={action.icon} size={14} />
                      </button>
                    ))}
                  </div>
                </div>
              );
            })}
          </div>
        </>
      )}
    </>
  );
}
