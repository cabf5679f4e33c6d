import { it } from "vitest";
import { reportBench } from "../report";
import { cachedDocument, generateDocument, newId, type GenerateOptions } from "../../ui/generator/generate";
import { layoutCatalogue } from "../../ui/generator/layouts";
import { themeCatalogue } from "../../ui/generator/themes";
import { referenceSize, type SceneDocument } from "../../ui/render/types";

const RUNS = 7;

// The four profile frames (the largest format of each store and device class), the banner
// and two mockup frames.
const profiles = [
  { model: "iphone", ref: referenceSize(1320, 2868) },
  { model: "ipad", ref: referenceSize(2064, 2752) },
  { model: "android", ref: referenceSize(1080, 1920) },
  { model: "tablet", ref: referenceSize(1600, 2560) },
];

// Ids as the app draws them; the texts in English. They come last in each options object, as in
// the app's cached previews: objects that begin with them make the cached lookups slower.
const source = { newId, language: "en" } as const;

function everyOption(): GenerateOptions[] {
  const options: GenerateOptions[] = [];
  const { themes, blank } = themeCatalogue(source.language);
  const layouts = layoutCatalogue(source.language);
  for (const theme of [...themes, blank]) {
    for (let palette = 0; palette < theme.palettes.length; palette++) {
      for (const profile of profiles) options.push({ theme: theme.id, palette, ...profile, ...source });
      for (const layout of layouts.banner)
        options.push({ theme: theme.id, palette, model: "iphone", ref: referenceSize(1024, 500), layout: layout.id, ...source });
      for (const layout of layouts.mockup) {
        for (const ref of [referenceSize(1920, 1080), referenceSize(1080, 1920)])
          options.push({ theme: theme.id, palette, model: "iphone", ref, layout: layout.id, ...source });
      }
    }
  }
  return options;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

function timed(run: () => void): number {
  const started = performance.now();
  run();
  return performance.now() - started;
}

const ms = (value: number) => `${value.toFixed(1)} ms`;

// Generation is compared with copying its own output (structuredClone of the same documents):
// a ratio that grows over time means the generator does more work per layer than it used to.
it("generates every theme, palette, profile frame and layout", () => {
  const options = everyOption();
  let docs: SceneDocument[] = [];
  const cold: number[] = [];
  const copy: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    cold.push(timed(() => (docs = options.map(generateDocument))));
    copy.push(timed(() => docs.forEach((doc) => structuredClone(doc))));
  }
  const layers = docs.reduce((sum, doc) => sum + doc.slides.reduce((n, slide) => n + slide.layers.length, 0), 0);
  const first = timed(() => options.forEach((o) => cachedDocument(o)));
  const warm = median(Array.from({ length: RUNS }, () => timed(() => options.forEach((o) => cachedDocument(o)))));
  console.log(`documents ${options.length}, layers ${layers}`);
  console.log(
    `generateDocument (cold)   ${ms(median(cold))}   reference structuredClone of the output ${ms(median(copy))}   ratio ${(median(cold) / median(copy)).toFixed(2)}`,
  );
  console.log(`cachedDocument first use  ${ms(first)}   (generation and freezing)`);
  console.log(`cachedDocument cached     ${ms(warm)}   ratio to cold ${(warm / median(cold)).toFixed(3)}`);
  reportBench(
    "generateDocument, every option",
    `${ms(median(cold))}, ratio ${(median(cold) / median(copy)).toFixed(2)} to copying its output`,
    "-",
    null,
  );
  reportBench("cachedDocument, cached", `${ms(warm)}, ratio ${(warm / median(cold)).toFixed(3)} to cold`, "-", null);
});

// Time per slide for growing slide counts: a flat line means linear work per document.
it("scales linearly with the number of slides", () => {
  const base = { ...source, theme: "pulse", palette: 0, model: "iphone", ref: referenceSize(1320, 2868) };
  const perSlide = (count: number) => median(Array.from({ length: RUNS }, () => timed(() => generateDocument({ ...base, count })))) / count;
  const small = perSlide(5);
  console.log(`slides   5   ${(small * 1000).toFixed(1)} µs per slide   reference`);
  for (const count of [50, 500]) {
    const value = perSlide(count);
    console.log(
      `slides ${String(count).padStart(3)}   ${(value * 1000).toFixed(1)} µs per slide   ratio to 5 slides ${(value / small).toFixed(2)}`,
    );
    reportBench(
      `generateDocument, ${count} slides`,
      `${(value * 1000).toFixed(1)} µs per slide, ratio ${(value / small).toFixed(2)} to 5 slides`,
      "-",
      null,
    );
  }
});
