import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { formatIds, formatReferenceSize, isProfileKey, storeFormats } from "../document/formats";
import { editableProject } from "../document/editable";
import { newScreenshotProject, profileFormat, type ScreenshotProject } from "../document/project";
import { isScreenshotProject } from "../document/validate";
import { themeCatalogue } from "../generator/themes";
import { layoutCatalogue } from "../generator/layouts";
import type { SceneDocument } from "../render/types";
import { dragStep, startDrag, type DragMode } from "../editor/canvasGeometry";
import { editLayer } from "../document/documentEdits";
import * as ops from "./editorOps";
import { commitHistory, createHistory, redoHistory, undoHistory, type HistoryState } from "../editor/history";

const { themes } = themeCatalogue("en");
const bannerLayouts = layoutCatalogue("en").banner;

// A seeded random walk through the editor's operations, undo and redo included. After every
// step the project must still be a valid, complete record that survives JSON unchanged, every
// picture reference must name an upload, and every set must sit in its format's frame.

function mulberry32(seed: number): () => number {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

let random = mulberry32(1);
beforeAll(() => void vi.spyOn(Math, "random").mockImplementation(() => random()));
afterAll(() => vi.restoreAllMocks());

const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!;

function pictureRefs(doc: SceneDocument): string[] {
  const refs: string[] = [];
  const add = (value: unknown) => typeof value === "string" && value.startsWith("up:") && refs.push(value);
  if (doc.bg.type === "image") add(doc.bg.src);
  for (const slide of doc.slides) {
    if (slide.bg?.type === "image") add(slide.bg.src);
    for (const layer of slide.layers) add(layer.type === "device" ? layer.screen : layer.type === "image" ? layer.src : "");
  }
  return refs;
}

function checkInvariants(project: ScreenshotProject): void {
  expect(isScreenshotProject(project)).toBe(true);
  expect(editableProject({ project, protected: false }).project).toBe(project);
  const docs = [project.banner, ...Object.values(project.profiles)];
  for (const ref of docs.flatMap(pictureRefs)) expect(Object.hasOwn(project.uploads, ref.slice(3)), ref).toBe(true);
  for (const [key, doc] of Object.entries(project.profiles)) {
    expect(isProfileKey(key)).toBe(true);
    if (isProfileKey(key)) expect(doc.ref).toEqual(formatReferenceSize(storeFormats[profileFormat(project, key)]!));
  }
  expect(JSON.parse(JSON.stringify(project))).toStrictEqual(project);
}

describe("a random walk through the editor's operations", () => {
  it.each([1, 2, 3])("keeps the project whole (seed %i)", (seed) => {
    random = mulberry32(seed);
    let history: HistoryState<ScreenshotProject> = createHistory(newScreenshotProject());
    let now = 0;
    let mode: ops.EditorMode = "set";
    let ids = 0;
    const newId = () => `w${seed}x${++ids}`;
    const commit = (change: (p: ScreenshotProject) => ScreenshotProject, key?: string) => {
      now += Math.floor(random() * 1200);
      history = commitHistory(history, change, key, now);
    };
    const doc = () => ops.currentDocument(history.value, mode);
    const uploadIds = () => Object.keys(history.value.uploads);

    const steps: Array<() => void> = [
      () => {
        const slide = Math.floor(random() * doc().slides.length);
        const layer = pick(doc().slides[slide]!.layers);
        if (layer) commit((p) => ops.editCurrent(p, mode, (d) => editLayer(d, slide, layer.id, (l) => (l.x += 5))), `${layer.id}:x`);
      },
      () => {
        const slide = Math.floor(random() * doc().slides.length);
        const layer = pick(doc().slides[slide]!.layers);
        if (!layer) return;
        const drag = startDrag(
          pick<DragMode>(["move", "scale", "rotate", "pan"]),
          layer,
          { x: layer.x + 10, y: layer.y + 10 },
          { w: 100, h: 100 },
        );
        for (let move = 0; move < 4; move++) {
          const step = dragStep(
            drag,
            { x: random() * 1000, y: random() * 2000 },
            { altKey: random() < 0.3, shiftKey: random() < 0.3 },
            doc().ref,
          );
          commit((p) => ops.editCurrent(p, mode, (d) => editLayer(d, slide, drag.layerId, step.mutate)), step.key);
        }
      },
      () => commit((p) => ops.changeFormat(p, pick([...formatIds, "iphone-67"]))),
      () => commit((p) => ops.switchStore(p, pick(["ios", "android"] as const))),
      () => commit((p) => ops.addSlide(p, mode)),
      () => commit((p) => ops.deleteSlide(p, mode, Math.floor(random() * doc().slides.length))),
      () => commit((p) => ops.duplicateSlide(p, mode, Math.floor(random() * doc().slides.length), newId)),
      () => commit((p) => ops.moveSlide(p, mode, Math.floor(random() * doc().slides.length), pick([-1, 1] as const))),
      () => commit((p) => ops.addUpload(p, newId(), "data:image/png;base64,AAAA")),
      () => uploadIds().length > 0 && commit((p) => ops.removeUpload(p, pick(uploadIds()))),
      () =>
        uploadIds().length > 0 &&
        commit((p) =>
          ops.fillPhones(
            p,
            uploadIds()
              .slice(0, 2)
              .map((id) => `up:${id}`),
          ),
        ),
      () => {
        const refs = uploadIds().map((id) => `up:${id}`);
        const slide = Math.floor(random() * doc().slides.length);
        if (refs.length > 0)
          commit(
            (p) =>
              ops.dropOnSlide(p, mode, slide, { x: random() * 1000, y: random() * 2000 }, refs.slice(0, 1 + Math.floor(random() * 3)))
                .project,
          );
      },
      () => {
        const palette = pick(pick(themes).palettes);
        commit((p) => ops.applyPaletteEverywhere(p, palette), "pal:accent");
      },
      () => commit((p) => ops.regenerate(p, mode, pick(themes).id, 0)),
      () => mode === "banner" && commit((p) => ops.regenerate(p, mode, doc().theme, doc().palette, pick(bannerLayouts).id)),
      () => (mode = mode === "set" ? "banner" : "set"),
      () => (history = undoHistory(history)),
      () => (history = redoHistory(history)),
    ];

    checkInvariants(history.value);
    for (let i = 0; i < 300; i++) {
      pick(steps)();
      checkInvariants(history.value);
    }
    expect(history.past.length).toBeGreaterThan(20);
  });
});
