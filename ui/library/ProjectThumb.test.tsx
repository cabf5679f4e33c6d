// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { newScreenshotProject } from "../document";
import type { DrawQueue, QueuedDraw } from "../foundation/drawQueue";
import { apartRecord, wholeRecord } from "../foundation/recordStore";
import { createMemoryStore } from "../foundation/storage";
import { RenderEnvContext } from "../editor/useRenderEnv";
import { createRenderEnv } from "../render/env";
import type { CardDrawer, CardDrawing } from "./cardDrawer";
import { cardPictureKey, recordsFingerprint } from "./cardPicture";
import { projectKeys } from "./projectKeys";
import { ProjectThumb } from "./ProjectThumb";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let element: HTMLDivElement;
beforeEach(() => {
  element = document.createElement("div");
  root = createRoot(element);
});
afterEach(() => act(() => root.unmount()));

const PICTURE = { picture: "data:image/jpeg;base64,/9j/", slides: 3, width: 63, height: 136, ratio: 1 };

// A queue that gives each card its turn when the test says so, and a drawer whose worker draws
// when the test says so: each slide, then the picture.
function setUp(options: { written?: () => boolean; version?: (key: string) => string | null } = {}) {
  const turns: QueuedDraw[] = [];
  const queue: DrawQueue = { add: (_, draw) => (turns.push(draw), () => undefined), pending: 0 };
  const asked: { drawing: CardDrawing; finish(): void }[] = [];
  const drawer: CardDrawer = (drawing) =>
    new Promise((resolve) => {
      asked.push({
        drawing,
        finish() {
          for (let index = 0; index < 3; index++) drawing.onSlide({ close: () => undefined } as ImageBitmap, index);
          resolve(drawing.signal.aborted ? null : PICTURE);
        },
      });
    });
  const memory = createMemoryStore({ [projectKeys("p")[1]]: JSON.stringify(newScreenshotProject()) });
  // A store that tells of a write under way until `written` says it is over.
  const store = {
    ...memory,
    ...(options.written && { readApart: (key: string) => (options.written!() ? apartRecord(wholeRecord(memory.read(key))) : undefined) }),
    ...(options.version && { version: options.version }),
  };
  const encode = async () => {
    throw new Error("the page wrote a picture that the worker made");
  };
  act(() =>
    root.render(
      <RenderEnvContext.Provider value={createRenderEnv()}>
        <ProjectThumb id="p" store={store} queue={queue} drawer={drawer} encode={encode} />
      </RenderEnvContext.Provider>,
    ),
  );
  return { turns, asked, store: memory };
}

describe("a card without a stored picture", () => {
  it("shows the slides that the worker draws as they come, and keeps its picture", async () => {
    const { turns, asked, store } = setUp();
    const turn = turns[0]!(async () => undefined);
    await act(async () => undefined);
    await act(async () => asked[0]!.finish());
    await act(() => turn);
    expect(element.querySelectorAll(".project-thumb canvas[data-painted]")).toHaveLength(3);
    expect(JSON.parse(store.entries.get(cardPictureKey("p"))!)).toMatchObject(PICTURE);
  });

  it("reads records being written once the write is over, and keeps its picture as drawn from them then", async () => {
    let written = false;
    const { turns, asked, store } = setUp({ written: () => written });
    const turn = turns[0]!(async () => undefined);
    await act(async () => undefined);
    expect(asked).toHaveLength(0);
    // The editor's last write lands meanwhile.
    const key = projectKeys("p")[1];
    store.write(key, JSON.stringify({ ...newScreenshotProject(), appName: "Written" }));
    written = true;
    await act(() => vi.waitFor(() => expect(asked).toHaveLength(1)));
    await act(async () => asked[0]!.finish());
    await act(() => turn);
    expect(JSON.parse(store.entries.get(cardPictureKey("p"))!).fingerprint).toBe(recordsFingerprint(store, "p"));
  });

  it("keeps its picture under the records' name once a write that ended as they were read is over", async () => {
    // The write is under way when the card names the records, and over when it reads them.
    const versions = ["~write", "v2"];
    const version = (key: string) => (key === projectKeys("p")[1] ? (versions.length > 1 ? versions.shift()! : versions[0]!) : null);
    const { turns, asked, store } = setUp({ version });
    const turn = turns[0]!(async () => undefined);
    await act(() => vi.waitFor(() => expect(asked).toHaveLength(1)));
    await act(async () => asked[0]!.finish());
    await act(() => turn);
    expect(JSON.parse(store.entries.get(cardPictureKey("p"))!).fingerprint).toBe('v["v2",null]');
  });

  it("has the worker stop drawing it once it has gone, and keeps nothing", async () => {
    const { turns, asked, store } = setUp();
    const turn = turns[0]!(async () => undefined);
    await act(async () => undefined);
    act(() => root.unmount());
    expect(asked[0]!.drawing.signal.aborted).toBe(true);
    await act(async () => asked[0]!.finish());
    await turn;
    expect(store.entries.has(cardPictureKey("p"))).toBe(false);
    root = createRoot(element);
  });
});
