import type { DeviceProbe, SeamProbe } from "../../ui/gallery/sections/devices";
import type { InPage, ProbeTarget } from "./inPage";

// The scene gallery's device probe, run through one page function in either engine: a device
// drawn alone on a 1000 × 1000 canvas, measured by the gallery's own code.

export type { DeviceProbe, SeamProbe };

type DeviceProbeArgs = [fields: object, inset: number, margin: number, points: number[][]];

const probeInPage: InPage<DeviceProbeArgs, DeviceProbe> = ([fields, inset, margin, points]) =>
  (window as unknown as { render2Probe: { device: (...a: unknown[]) => Promise<DeviceProbe> } }).render2Probe.device(
    fields,
    inset,
    margin,
    points,
  );

/** The probe of the page: `inset` and `margin` in pixels, `points` as [x, y] pixels to read. */
export function deviceProber(target: () => ProbeTarget) {
  return (fields: object, inset = 10, margin = 4, points: number[][] = []): Promise<DeviceProbe> =>
    target().run(probeInPage, [fields, inset, margin, points]);
}

const seamsInPage: InPage<object, SeamProbe> = (fields) =>
  (window as unknown as { render2Probe: { seams: (fields: object) => Promise<SeamProbe> } }).render2Probe.seams(fields);

/** The largest steps between neighbouring pixels inside a flat screen of a device drawn at full size. */
export function seamProber(target: () => ProbeTarget) {
  return (fields: object): Promise<SeamProbe> => target().run(seamsInPage, fields);
}
