// Tables of the side panels: presets, element kinds, stickers, badge defaults and slider ranges.
// Generated from the design tables by a script and reviewed by hand; keep the texts exact.

import type { Background } from "../../render/types";

export const backgroundPresets: readonly Background[] = [
  { type: "linear", colors: ["#3a5bff", "#6b3bff"], angle: 160 },
  { type: "linear", colors: ["#ff5ca8", "#ff8a3d"], angle: 160 },
  { type: "linear", colors: ["#ffb86b", "#ff5ca8", "#7b2cff"], angle: 170 },
  { type: "linear", colors: ["#5ab8ff", "#e8f6ff"], angle: 180 },
  {
    type: "mesh",
    base: "#07061a",
    blobs: [
      { x: 0.15, y: 0.1, r: 0.9, c: "#6d4aff" },
      { x: 0.95, y: 0.55, r: 0.75, c: "#2b6bff", a: 0.8 },
      { x: 0.25, y: 1.0, r: 0.8, c: "#c04bff", a: 0.6 },
    ],
    grain: 0.35,
  },
  {
    type: "mesh",
    base: "#dfe7f1",
    blobs: [
      { x: 0.95, y: 0.02, r: 0.75, c: "#8aa6cc" },
      { x: 0.0, y: 0.6, r: 0.6, c: "#c3d3e8" },
      { x: 0.6, y: 1.02, r: 0.7, c: "#a9bedb" },
    ],
    grain: 0.2,
  },
  { type: "solid", color: "#f4efe6" },
  { type: "solid", color: "#0a0a0a" },
  { type: "linear", colors: ["#c6ff3d", "#7cf29a"], angle: 160 },
  {
    type: "mesh",
    base: "#140805",
    blobs: [
      { x: 0.1, y: 0.1, r: 0.9, c: "#ff6a3d" },
      { x: 0.95, y: 0.55, r: 0.7, c: "#ff3d81", a: 0.8 },
      { x: 0.3, y: 1.0, r: 0.8, c: "#ffb23d", a: 0.5 },
    ],
    grain: 0.35,
  },
  { type: "solid", color: "#ffd43b" },
  { type: "linear", colors: ["#0d1b3e", "#2a3f8f"], angle: 180 },
];

export const shapeKinds = [
  { kind: "circle", label: "Circle" },
  { kind: "rect", label: "Rounded" },
  { kind: "blob", label: "Blob" },
  { kind: "arc", label: "Arc" },
  { kind: "ring", label: "Ring" },
  { kind: "burst", label: "Burst" },
  { kind: "sparkle", label: "Sparkle" },
] as const;

export const badgeKinds = [
  { kind: "laurel", label: "Award", icon: "award" },
  { kind: "rating", label: "Rating", icon: "star" },
  { kind: "review", label: "User review", icon: "quote" },
  { kind: "chip", label: "Tag", icon: "pill" },
  { kind: "bubble", label: "Bubble", icon: "chat" },
  { kind: "stat", label: "Number", icon: "hash" },
] as const;

export const stickerEmoji: readonly string[] = [
  "✨",
  "🔥",
  "🚀",
  "💡",
  "🎉",
  "❤️",
  "⭐",
  "🏆",
  "💬",
  "🎧",
  "🎬",
  "🛍️",
  "✈️",
  "📈",
  "💰",
  "🎯",
  "📚",
  "🔔",
  "📸",
  "🌍",
  "⚡",
  "🤖",
  "👍",
  "🎁",
];

/** The fields a new badge of each kind starts with; `stat` also takes colours from the background. */
export const badgeDefaults: Readonly<Record<string, Readonly<Record<string, string | number>>>> = {
  laurel: { title: "App of the Day", sub: "Featured in the US", size: 46 },
  rating: { title: "4.9 · 10K ratings", size: 50, accent: "#ffc83d" },
  review: {
    title: "Love this app",
    sub: "Saves me a lot of time every day.",
    author: "Happy user",
    size: 34,
    color: "#16161a",
    bg: "#ffffff",
    accent: "#f5a524",
  },
  chip: { title: "New feature", icon: "✨", size: 38, color: "#16161a", bg: "#ffffff" },
  bubble: { title: "Let's go 🙌", size: 40, tail: "left", color: "#16161a", bg: "#ffffff" },
  stat: { title: "3x", sub: "faster", size: 50 },
};

export const deviceAnglePresets = [
  { label: "Flat", tiltX: 0, tiltY: 0, rot: 0 },
  { label: "Left", tiltX: 6, tiltY: 22, rot: -4 },
  { label: "Right", tiltX: 6, tiltY: -22, rot: 4 },
  { label: "Tilted", tiltX: 26, tiltY: 0, rot: 0 },
  { label: "Showcase", tiltX: 10, tiltY: -18, rot: 4 },
  { label: "Float", tiltX: -10, tiltY: 14, rot: -6 },
] as const;
