import { describe, expect, it } from "vitest";
import type { Provider } from "../bridge";
import { aiProviders } from "./providers";
import {
  canGenerate,
  initialWizardState,
  selectedProvider,
  statusLabel,
  wizardReducer,
  type WizardAction,
  type WizardState,
} from "./wizard";

const start = initialWizardState({ provider: "codex", models: {}, kept: true });
const run = (actions: WizardAction[], from: WizardState = start) => actions.reduce(wizardReducer, from);
const statuses = (ready: Partial<Record<string, boolean>>): Provider[] =>
  aiProviders.map(({ id }) => ({ id, ready: ready[id] ?? false, detail: `${id} detail` }));

describe("the wizard's state", () => {
  it("reports steps: the running one finishes when the next starts, and a failure marks it", () => {
    const steps = run([
      { type: "generationStarted" },
      { type: "step", label: "A" },
      { type: "step", label: "B" },
      { type: "step", label: "C" },
    ]);
    expect(steps.steps).toEqual([
      { label: "A", state: "ok" },
      { label: "B", state: "ok" },
      { label: "C", state: "run" },
    ]);
    const failed = run([{ type: "generationFailed", error: "no" }, { type: "generationEnded" }], steps);
    expect(failed).toMatchObject({ busy: false, error: "no" });
    expect(failed.steps.map((step) => step.state)).toEqual(["ok", "ok", "fail"]);
  });

  it("keeps the last list on screen until the next generation reports, or empties it when that fails first", () => {
    const last = run([
      { type: "generationStarted" },
      { type: "step", label: "A" },
      { type: "generationFailed", error: "x" },
      { type: "generationEnded" },
    ]);
    const again = run([{ type: "generationStarted" }], last);
    expect(again).toMatchObject({ busy: true, error: "", steps: [{ label: "A", state: "fail" }] });
    expect(run([{ type: "step", label: "B" }], again).steps).toEqual([{ label: "B", state: "run" }]);
    expect(run([{ type: "generationFailed", error: "Invalid address." }], again)).toMatchObject({ steps: [], error: "Invalid address." });
  });

  it("keeps a model per provider and clears the key and the error on a change of provider", () => {
    const state = run([
      { type: "provider", id: "openai" },
      { type: "model", text: "gpt-x" },
      { type: "keyText", text: "sk-secret" },
      { type: "failed", error: "bad" },
      { type: "provider", id: "claude" },
      { type: "model", text: "" },
    ]);
    expect(state.prefs).toEqual({ provider: "claude", models: { openai: "gpt-x", claude: "" }, kept: true });
    expect(state).toMatchObject({ keyText: "", error: "" });
    expect(run([{ type: "provider", id: "openai" }], state).prefs.models.openai).toBe("gpt-x");
    expect(JSON.stringify(run([{ type: "keyText", text: "sk-secret" }]).prefs)).not.toContain("sk-secret");
  });

  it("clears the key text only once it is saved", () => {
    const typed = run([{ type: "keyText", text: "sk-1" }, { type: "failed", error: "old" }, { type: "keyStarted" }]);
    expect(typed).toMatchObject({ keyText: "sk-1", error: "" });
    expect(run([{ type: "keySaved" }], typed).keyText).toBe("");
    expect(run([{ type: "failed", error: "This key does not look valid." }], typed).keyText).toBe("sk-1");
  });

  it.each([
    ["before any status", null, "codex", "Checking…", false],
    ["a ready subscription", statuses({ codex: true }), "codex", "Ready", true],
    ["a missing tool", statuses({}), "codex", "Not connected", false],
    ["a key provider without key", statuses({}), "openai", "No key", false],
    ["a failed status request", [], "openrouter", "No key", false],
    ["a failed status request, subscription", [], "claude", "Not connected", false],
  ] as const)("shows %s", (_, known, id, label, ready) => {
    const state = run([{ type: "provider", id }, ...(known ? [{ type: "statuses" as const, statuses: [...known] }] : [])]);
    expect(statusLabel(selectedProvider(state).info, state.statuses)).toBe(label);
    expect(canGenerate(state, true)).toBe(ready);
  });

  it("never generates outside the shell or while busy", () => {
    const ready = run([{ type: "statuses", statuses: statuses({ codex: true }) }]);
    expect(canGenerate(ready, false)).toBe(false);
    expect(canGenerate(run([{ type: "generationStarted" }], ready), true)).toBe(false);
  });
});
