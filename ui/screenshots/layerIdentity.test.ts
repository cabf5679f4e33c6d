import { describe, expect, it } from "vitest";
import type { SceneDocument } from "../render/types";
import { editedDocument } from "../document/documentEdits";

const doc = (): SceneDocument => ({
  theme: "aurora",
  palette: 0,
  bg: { type: "solid", color: "#101010" },
  ref: { w: 1000, h: 2000 },
  slides: [
    {
      id: "a",
      layers: [
        { id: "s", type: "sticker", char: "★", size: 40, x: 1, y: 2 },
        { id: "t", type: "sticker", char: "♥", size: 40, x: 5, y: 6 },
        { id: "u", type: "sticker", char: "♦", size: 40, x: 7, y: 8 },
      ],
    },
  ],
});

describe("an edit of one layer", () => {
  it("keeps the slide's other layers as the same objects, and gives the edited one a new object", () => {
    const old = doc();
    const next = editedDocument(old, (copy) => void (copy.slides[0]!.layers[1]!.x = 50));
    const [s, t, u] = next.slides[0]!.layers;
    expect(next.slides[0]).not.toBe(old.slides[0]);
    expect(s).toBe(old.slides[0]!.layers[0]);
    expect(u).toBe(old.slides[0]!.layers[2]);
    expect(t).not.toBe(old.slides[0]!.layers[1]);
    expect(t).toMatchObject({ id: "t", x: 50 });
    // Restacking keeps every layer's object in its new place.
    const restacked = editedDocument(next, (copy) => void copy.slides[0]!.layers.reverse());
    restacked.slides[0]!.layers.forEach((layer, i) => expect(layer).toBe([u, t, s][i]));
  });
});
