import { translate } from "../foundation/i18n";
import { parseRecord } from "../foundation/jsonDepth";
import { pageRecordStore, readOrNull, type RecordStore } from "../foundation/storage";
import type { ProviderId } from "../bridge";

// The four providers the user can choose, the stored choice, and the alert text of a failure.

export interface ProviderInfo {
  id: ProviderId;
  /** Shown as it is. */
  name: string;
  /** Translated kind of access. */
  kind: string;
  /** Placeholder of the model field: the model the host uses when none is given; "" for the tool's own. */
  model: string;
  /** Placeholder of the key field, only for providers that need a stored key. */
  key?: string;
}

export const aiProviders: readonly ProviderInfo[] = [
  { id: "codex", name: "ChatGPT", kind: translate("Your subscription, through Codex"), model: "" },
  { id: "claude", name: "Claude", kind: translate("Your subscription, through Claude Code"), model: "sonnet" },
  { id: "openai", name: "OpenAI", kind: translate("Your API key"), model: "gpt-4.1-mini", key: "sk-…" },
  { id: "openrouter", name: "OpenRouter", kind: translate("Your API key"), model: "openai/gpt-4.1-mini", key: "sk-or-…" },
];

export const aiPrefsKey = "corvane-ai-prefs";

/** The stored choice. Members this version does not know are kept when it is written back. */
export interface AiPrefs {
  provider: ProviderId;
  /** Provider id → model text typed for it (possibly ""). */
  models: Partial<Record<ProviderId, string>>;
  [member: string]: unknown;
}

export const defaultAiPrefs = (): AiPrefs => ({ provider: "codex", models: {} });

export function providerInfo(id: string): ProviderInfo | undefined {
  return aiProviders.find((provider) => provider.id === id);
}

/** The stored choice when it names a known provider and holds a models object; else the default. */
export function loadAiPrefs(store: RecordStore = pageRecordStore): AiPrefs {
  try {
    const value = parseRecord(readOrNull(store, aiPrefsKey) ?? "{}");
    if (value === null || typeof value !== "object") return defaultAiPrefs();
    const { provider, models } = value as Record<string, unknown>;
    const known = typeof provider === "string" && providerInfo(provider) !== undefined;
    return known && models !== null && typeof models === "object" ? (value as AiPrefs) : defaultAiPrefs();
  } catch {
    return defaultAiPrefs();
  }
}
