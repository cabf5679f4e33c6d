// The renderer's environment as one value: the canvas factory, the engine's capabilities, the
// text-measuring context, the picture decoder, the language of the drawings' own texts (those of
// the sample and empty screens), and everything the drawing code keeps between
// draws (the uploads and decoded pictures of images.ts among them). The page makes one, an
// export makes its own, and each test starts from a fresh one, so nothing drawn in one
// environment reaches another.
//
// A module that keeps something between draws declares it as a slot (`envSlot`); each
// environment makes the slot's value on first use and keeps it for its lifetime.

import { translatorFor, type Translator, type UiLanguage } from "../foundation/i18n";
import { localeOf, type UiLocale } from "../foundation/translator";
import { platformCanvas, type CanvasFactory, type DrawContext, type ScratchCanvas } from "./context";
import { probeCapabilities, type EngineCapabilities } from "./engine";
import { platformImageLoader, type ImageLoader } from "./pictureLoader";

/** Something an environment keeps for the drawing code: made on first use, once per environment. */
export interface EnvSlot<T> {
  readonly make: (env: RenderEnv) => T;
}

export const envSlot = <T>(make: (env: RenderEnv) => T): EnvSlot<T> => ({ make });

export interface RenderEnvOptions {
  /** Where off-screen canvases come from; the platform's by default. */
  canvasFactory?: CanvasFactory;
  /** What the engine does; probed on first use where not given. */
  capabilities?: EngineCapabilities;
  /** How pictures are decoded; the platform's by default. */
  imageLoader?: ImageLoader;
  /** The language of the texts the drawings write themselves; English by default. */
  language?: UiLanguage;
}

export class RenderEnv {
  /** Decodes the pictures that the environment's drawings show. */
  readonly loadImage: ImageLoader;
  /** Translates the texts the drawings write themselves, into the environment's language. */
  readonly translator: Translator;
  /** The locale of the environment's language, in which the drawings write their numbers. */
  readonly locale: UiLocale;
  private readonly factory: CanvasFactory;
  private known: EngineCapabilities | undefined;
  private measuring: DrawContext | null | undefined;
  private readonly slots = new Map<EnvSlot<unknown>, unknown>();

  constructor(options: RenderEnvOptions = {}) {
    this.factory = options.canvasFactory ?? platformCanvas;
    this.known = options.capabilities;
    this.loadImage = options.imageLoader ?? platformImageLoader;
    this.translator = translatorFor(options.language ?? "en");
    this.locale = localeOf(this.translator.language);
  }

  /** Makes an off-screen canvas, or nothing where the platform has none (plain Node). */
  createCanvas(width: number, height: number): ScratchCanvas | null {
    return this.factory(width, height);
  }

  /** The engine's capabilities, probed once on a canvas of the factory. */
  capabilities(): EngineCapabilities {
    this.known ??= probeCapabilities(this.factory);
    return this.known;
  }

  /** Sets the capabilities by hand (tests, the gallery's engine switch); null probes again. */
  setCapabilities(value: EngineCapabilities | null): void {
    this.known = value ?? undefined;
  }

  /**
   * The 2 × 2 scratch context used only to set fonts and measure text, made on first use so
   * that an environment made under Node costs nothing until it measures.
   */
  measureContext(): DrawContext {
    if (this.measuring === undefined) this.measuring = this.createCanvas(2, 2)?.getContext("2d") ?? null;
    if (!this.measuring) throw new Error("No drawing surface is available to measure text on.");
    return this.measuring;
  }

  /** This environment's value of a slot, made on first use. */
  state<T>(slot: EnvSlot<T>): T {
    if (!this.slots.has(slot)) this.slots.set(slot, slot.make(this));
    return this.slots.get(slot) as T;
  }
}

export const createRenderEnv = (options: RenderEnvOptions = {}): RenderEnv => new RenderEnv(options);
