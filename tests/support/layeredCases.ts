// The slide and the series of edits on which both engines' render tests hold the layered slide
// drawing to a full renderSlide: a grained mesh background, a small tag at the very bottom of
// the stack, a shape, a tilted phone with a shadow, a semi-transparent shape over it and a title
// on top. Typing changes the title, a drag moves the phone (under the title) and then the bottom
// shape, the title is typed again, and then the tag, under layers that mostly lie far from it.

export const layeredDoc = {
  theme: "blank",
  palette: 0,
  ref: { w: 1320, h: 2868 },
  bg: {
    type: "mesh",
    base: "#14112b",
    grain: 0.4,
    blobs: [
      { x: 0.1, y: 0.1, r: 0.6, c: "#6d4aff", a: 0.9 },
      { x: 0.9, y: 0.4, r: 0.5, c: "#ff5e8a", a: 0.7 },
    ],
  },
  slides: [
    {
      id: "s",
      layers: [
        { id: "ring", type: "shape", shape: "ring", w: 700, x: 300, y: 2300, fill: ["#00c2a8", "#ffd166"] },
        {
          id: "tag",
          type: "text",
          text: "New",
          x: 660,
          y: 150,
          w: 600,
          font: "Inter",
          weight: 600,
          size: 40,
          lh: 1.1,
          ls: 0,
          color: "#ffd166",
          align: "center",
        },
        {
          id: "phone",
          type: "device",
          model: "iphone",
          screen: "ph:feed:#6d4aff:l",
          w: 640,
          x: 660,
          y: 1600,
          rot: 7,
          tiltX: 12,
          tiltY: -8,
          shadow: 0.6,
        },
        { id: "dot", type: "shape", shape: "circle", w: 300, x: 1000, y: 1200, fill: "#ffffff", opacity: 0.35 },
        {
          id: "title",
          type: "text",
          text: "Plan",
          x: 660,
          y: 420,
          w: 1100,
          font: "Inter",
          weight: 800,
          size: 120,
          lh: 1.1,
          ls: 0,
          color: "#ffffff",
          align: "center",
        },
      ],
    },
  ],
};

const typed = (text: string, index = 4) => ({ index, fields: { text } });
const moved = (index: number, x: number, y: number) => ({ index, fields: { x, y } });

export const layeredEdits = [
  typed("Plan "),
  typed("Plan y"),
  typed("Plan yo"),
  moved(2, 640, 1580),
  moved(2, 610, 1560),
  typed("Plan you"),
  moved(0, 340, 2280),
  typed("Plan your\nday"),
  typed("New!", 1),
  typed("New!!", 1),
];

// Drawing sizes: the editor's strip card and a size with a fractional frame offset.
export const layeredSizes: Array<[number, number]> = [
  [330, 717],
  [301, 700],
];

// The export's drawing in steps: the same slide at those sizes and at the reference frame's own
// (an export's: the tilted phone's wide shadow is the renderer's own, its warp is made in steps
// of its own, and the background and every layer are drawn in bands of rows), there also over
// patterns and with the phone upright (its own frame, rounded corners and shadow cut by bands).
const patterned = (pattern: string) => ({ ...layeredDoc, bg: { ...layeredDoc.bg, pattern } });
const upright = {
  ...layeredDoc,
  slides: [
    {
      ...layeredDoc.slides[0]!,
      layers: layeredDoc.slides[0]!.layers.map((layer) =>
        layer.type === "device" ? ({ ...layer, rot: 0, tiltX: 0, tiltY: 0 } as typeof layer) : layer,
      ),
    },
  ],
};
export const steppedCases: Array<[string, typeof layeredDoc, number, number]> = [
  ...layeredSizes.map(([width, height]): [string, typeof layeredDoc, number, number] => [
    `${width} × ${height}`,
    layeredDoc,
    width,
    height,
  ]),
  ["1320 × 2868", layeredDoc, 1320, 2868],
  ["1320 × 2868 over dots", patterned("dots"), 1320, 2868],
  ["1320 × 2868 over a grid", patterned("grid"), 1320, 2868],
  ["1320 × 2868 with the phone upright", upright, 1320, 2868],
];
