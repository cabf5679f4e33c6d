/// <reference types="vite/client" />
// The scene gallery page: every section file under sections/ is collected and shown as a grid
// of rendered items. With "?bare" in the address nothing is rendered on load, so that tests
// start from a cold page (no fonts or pictures loaded yet) and drive it through window.gallery.

import "./productStyles";
import "./gallery.css";
import { onDrawingInput } from "../render/images";
import { createGalleryApi, type GalleryApi } from "./api";
import { pageEnv } from "./pageEnv";
import type { GalleryItem, GallerySection } from "./types";

declare global {
  interface Window {
    gallery: GalleryApi;
  }
}

const modules = import.meta.glob<{ section: GallerySection }>("./sections/*.ts", { eager: true });
const sections = Object.values(modules)
  .map((module) => module.section)
  .filter(Boolean)
  .sort((a, b) => a.id.localeCompare(b.id));

window.gallery = createGalleryApi(sections);
document.documentElement.dataset.galleryReady = "true";

function figure(item: GalleryItem): [HTMLElement, () => void] {
  const element = document.createElement("figure");
  const canvas = document.createElement("canvas");
  canvas.width = item.width;
  canvas.height = item.height;
  const caption = document.createElement("figcaption");
  caption.textContent = item.title;
  element.append(canvas, caption);
  const draw = () => item.render(canvas.getContext("2d")!, canvas.width, canvas.height);
  return [element, draw];
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Draws every item one after another, yielding between them so that the page (and a test
// driver talking to it) stays responsive while a large gallery draws.
async function drawAll(draws: Array<() => void>): Promise<void> {
  for (const draw of draws) {
    try {
      draw();
    } catch (error) {
      console.error(error);
    }
    await nextTask();
  }
}

async function showAll(): Promise<void> {
  const root = document.getElementById("gallery")!;
  const only = new URLSearchParams(location.search).get("section");
  const draws: Array<() => void> = [];
  const prepares: Array<Promise<void> | undefined> = [];
  for (const section of sections) {
    if (only && section.id !== only) continue;
    const block = document.createElement("section");
    block.id = section.id;
    const heading = document.createElement("h2");
    heading.textContent = section.title;
    const grid = document.createElement("div");
    grid.className = "items";
    for (const item of section.items) {
      const [element, draw] = figure(item);
      grid.append(element);
      draws.push(draw);
      prepares.push(item.prepare?.().catch((error) => console.error(error)));
    }
    block.append(heading, grid);
    root.append(block);
  }
  // Pictures that arrive later ask for one more pass; passes never overlap.
  let pending = false;
  let running: Promise<void> = Promise.resolve();
  onDrawingInput(pageEnv, () => {
    if (pending) return;
    pending = true;
    running = running.then(async () => {
      await new Promise((resolve) => setTimeout(resolve, 50));
      pending = false;
      await drawAll(draws);
    });
  });
  await Promise.all(prepares);
  await drawAll(draws);
  await running;
  document.documentElement.dataset.rendered = "true";
}

if (!new URLSearchParams(location.search).has("bare")) void showAll();
