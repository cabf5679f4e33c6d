import { describe, expect, it, vi } from "vitest";
import type { SiteFacts } from "./analyseSite";
import { runGeneration, type GenerationSteps } from "./generation";
import { planSchema, planSystemPrompt } from "./planRequest";

const facts: SiteFacts = {
  url: "https://tidy.example/",
  host: "tidy.example",
  name: "Tidy",
  title: "",
  description: "",
  lang: "en",
  headings: [],
  text: "",
  colors: [],
  icon: null,
  iconBg: null,
};
const ANSWER = JSON.stringify({ name: "Tidy", slides: [{ title: "Plan", subtitle: "" }] });
const request = { address: "tidy.example", provider: "openai" as const, providerName: "OpenAI", model: "" };

function road(overrides: Partial<GenerationSteps> = {}) {
  const labels: string[] = [];
  const steps: GenerationSteps = {
    analyse: vi.fn(async (_address: string, progress: (label: string) => void) => {
      ["Reading the page", "Looking for the icon", "Reading the colours"].forEach(progress);
      return facts;
    }),
    requestPlan: vi.fn(async () => ANSWER),
    onCreate: vi.fn(() => true),
    ...overrides,
  };
  return { steps, labels, go: () => runGeneration(request, (label) => labels.push(label), steps) };
}

describe("a generation", () => {
  it("reports every step, sends the plan request and hands the project on", async () => {
    const { steps, labels, go } = road();
    await go();
    expect(labels).toEqual([
      "Reading the page",
      "Looking for the icon",
      "Reading the colours",
      "Writing the texts with OpenAI",
      "Building icon, screenshots, banner and mockup",
    ]);
    expect(steps.requestPlan).toHaveBeenCalledWith(
      "openai",
      "",
      planSystemPrompt,
      expect.stringContaining('"url":"https://tidy.example/"'),
      planSchema,
    );
    expect(steps.onCreate).toHaveBeenCalledWith(expect.objectContaining({ name: "Tidy" }));
  });

  it.each([
    [
      "the host's sentence of a failed plan request",
      { requestPlan: () => Promise.reject("The AI took too long. Try again.") },
      "The AI took too long. Try again.",
    ],
    [
      "the caption failure of an empty answer",
      { requestPlan: () => Promise.resolve("{}") },
      "The AI did not return the screenshot texts. Try again or change the provider.",
    ],
    ["the storage failure of the library", { onCreate: () => false }, "Could not save the project. Check the available space."],
  ])("fails with %s", async (_, overrides, text) => {
    const { go } = road(overrides);
    const failure = await go().then(
      () => null,
      (error: unknown) => error,
    );
    expect(typeof failure === "string" ? failure : (failure as Error).message).toBe(text);
  });
});
