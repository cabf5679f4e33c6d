import { describe, expect, it } from "vitest";
import { createRenderEnv } from "./env";
import {
  addUploads,
  forgetPictures,
  getImage,
  imagesOfDoc,
  resolveImageUrl,
  onDrawingInput,
  setUploads,
  waitForImages,
  type LoadedImage,
} from "./images";
import { fakePicture } from "../../tests/support/recordingContext";
import type { SceneDocument } from "./types";

// A fresh environment whose picture loads the test settles by hand.
function manualLoader() {
  const pending = new Map<string, { resolve: (p: LoadedImage) => void; reject: (e: Error) => void }>();
  const calls: string[] = [];
  const env = createRenderEnv({
    imageLoader: (url) =>
      new Promise<LoadedImage>((resolve, reject) => {
        calls.push(url);
        pending.set(url, { resolve, reject });
      }),
  });
  return {
    env,
    calls,
    succeed: (url: string) => pending.get(url)!.resolve(fakePicture(20, 10)),
    fail: (url: string) => pending.get(url)!.reject(new Error("broken")),
  };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("upload registry", () => {
  it("resolves uploads, replaces with setUploads and merges with addUploads", () => {
    const env = createRenderEnv();
    setUploads(env, { a: "data:a", b: "data:b" });
    addUploads(env, { b: "data:b2", c: "data:c" });
    expect(
      ["up:a", "up:b", "up:c", "up:x", "", null, 5 as unknown as string, "https://x/y.png"].map((ref) => resolveImageUrl(env, ref)),
    ).toEqual(["data:a", "data:b2", "data:c", undefined, undefined, undefined, undefined, "https://x/y.png"]);
    setUploads(env, { c: "data:c" });
    expect(resolveImageUrl(env, "up:a")).toBeUndefined();
  });
});

describe("image cache", () => {
  it("loads two references to one address once and tells every open view when it arrives", async () => {
    const loader = manualLoader();
    const { env } = loader;
    let editor = 0;
    let closed = 0;
    onDrawingInput(env, () => editor++);
    // A view that closes while another stays open stops only its own redraws.
    onDrawingInput(env, () => closed++)();
    setUploads(env, { u: "data:same" });
    expect(getImage(env, "up:u")).toBeUndefined();
    expect(getImage(env, "data:same")).toBeUndefined();
    expect(loader.calls).toEqual(["data:same"]);
    loader.succeed("data:same");
    await tick();
    expect(getImage(env, "up:u")?.naturalWidth).toBe(20);
    expect([editor, closed]).toEqual([1, 0]);
  });

  it("forgets a failed load so that the next request retries", async () => {
    const loader = manualLoader();
    const { env } = loader;
    getImage(env, "data:broken");
    loader.fail("data:broken");
    await tick();
    expect(getImage(env, "data:broken")).toBeUndefined();
    expect(loader.calls).toEqual(["data:broken", "data:broken"]);
  });

  it("forgets every upload and decoded picture, and a load under way stays out", async () => {
    const loader = manualLoader();
    const { env } = loader;
    setUploads(env, { u: "data:kept" });
    getImage(env, "up:u");
    getImage(env, "data:late");
    loader.succeed("data:kept");
    await tick();
    forgetPictures(env);
    loader.succeed("data:late");
    await tick();
    expect(resolveImageUrl(env, "up:u")).toBeUndefined();
    // Both are decoded again when asked for.
    expect([getImage(env, "data:kept"), getImage(env, "data:late")]).toEqual([undefined, undefined]);
    expect(loader.calls).toEqual(["data:kept", "data:late", "data:kept", "data:late"]);
  });

  it("waits for loads and failures, and settles at once what needs no load", async () => {
    const loader = manualLoader();
    const { env } = loader;
    let done = false;
    const wait = waitForImages(env, ["ph:feed:#6d4aff:l", "", "up:missing", "data:one", "data:two"]).then(() => (done = true));
    await tick();
    expect(loader.calls).toEqual(["data:one", "data:two"]);
    loader.succeed("data:one");
    await tick();
    expect(done).toBe(false);
    loader.fail("data:two");
    await wait;
    await expect(waitForImages(env, ["ph:x", "", "up:missing", "data:one", 5 as unknown as string])).resolves.toBeUndefined();
  });
});

describe("imagesOfDoc", () => {
  it("lists image backgrounds first, then upload screens and image sources", () => {
    const doc = {
      theme: "t",
      palette: 0,
      ref: { w: 1000, h: 1000 },
      bg: { type: "image", src: "up:bg" },
      slides: [
        {
          id: "1",
          bg: { type: "image", src: "" },
          layers: [
            { id: "d1", type: "device", model: "iphone", w: 400, x: 0, y: 0, screen: "up:shot" },
            { id: "d2", type: "device", model: "iphone", w: 400, x: 0, y: 0, screen: "data:plain" },
            { id: "d3", type: "device", model: "iphone", w: 400, x: 0, y: 0, screen: "ph:chat" },
            { id: "i", type: "image", x: 0, y: 0, w: 10, src: "" },
          ],
        },
        { id: "2", bg: { type: "image", src: "data:slide" }, layers: [] },
      ],
    } as SceneDocument;
    expect(imagesOfDoc(doc)).toEqual(["up:bg", "data:slide", "up:shot", ""]);
  });
});
