import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { platformCanvas, type ScratchCanvas } from "../render/context";
import { IconEditorModel, type IconEditorServices, browserServices } from "./iconEditorModel";
import { LivePreview, PHONE_SIDE, STAGE_SIDE } from "./livePreview";
import { renderIcon } from "./renderIcon";
import type { IconSettings } from "./settings";

async function drawOffscreen(settings: IconSettings, side: number): Promise<ScratchCanvas> {
  const surface = platformCanvas(side, side);
  if (!surface) throw new Error("no canvas");
  await renderIcon(surface, settings, side);
  return surface;
}

function copyInto(target: HTMLCanvasElement | null, source: ScratchCanvas, side: number): void {
  const ctx = target?.getContext("2d");
  if (!ctx) return;
  ctx.clearRect(0, 0, side, side);
  ctx.drawImage(source as unknown as CanvasImageSource, 0, 0);
}

// Wires the editor's model to React: one model per mounted editor, the record stored as the view
// opens, and the live preview redrawn after every change of the record.
export function useIconEditor(projectId: string, services: IconEditorServices = browserServices) {
  const [model] = useState(() => new IconEditorModel(projectId, services));
  const state = useSyncExternalStore(model.subscribe, model.getState);
  const stage = useRef<HTMLCanvasElement>(null);
  const phone = useRef<HTMLCanvasElement>(null);
  const preview = useMemo(
    () =>
      new LivePreview(
        drawOffscreen,
        (stageIcon, phoneIcon) => {
          copyInto(stage.current, stageIcon, STAGE_SIDE);
          copyInto(phone.current, phoneIcon, PHONE_SIDE);
          // The number of paints: tests and benchmarks wait on it.
          const painted = stage.current?.dataset;
          if (painted) painted.painted = String(Number(painted.painted ?? 0) + 1);
        },
        () => model.previewFailed(),
      ),
    [model],
  );

  useEffect(() => {
    model.open();
    return () => model.close();
  }, [model]);
  // The drawings start in the same task as the change, not after React's next render, so a
  // slider step reaches the canvases without waiting for the page to lay out first.
  useEffect(() => {
    let shown: IconSettings | undefined;
    const follow = () => {
      const { settings } = model.getState();
      if (settings === shown) return;
      shown = settings;
      preview.show(settings);
    };
    follow();
    const unsubscribe = model.subscribe(follow);
    return () => {
      unsubscribe();
      preview.stop();
    };
  }, [model, preview]);

  return { state, model, stage, phone };
}
