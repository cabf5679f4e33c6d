import { invokeHost } from "../bridge";
import type { Fetched, Provider, ProviderId } from "../bridge";

// The assistant's five calls of the host. Each passes its promise on as it is: no retry, no
// translation; a rejection carries the host's English sentence.

/** A page or text file of the site. `page` is the address the user typed: the host lets a sub-request reach that
 * page's own host even when it lies on the local network. */
export function fetchText(url: string, page?: string): Promise<Fetched> {
  return invokeHost("ai_fetch", { url, page: page ?? null, binary: false });
}

/** An image of the site as a Base64 data URL. */
export async function fetchImage(url: string, page: string): Promise<string> {
  return (await invokeHost("ai_fetch", { url, page, binary: true })).body;
}

export function loadProviderStatus(): Promise<Provider[]> {
  return invokeHost("ai_status");
}

/** Stores the key for the provider; an empty key removes it. */
export function saveProviderKey(provider: ProviderId, key: string): Promise<null> {
  return invokeHost("ai_set_key", { provider, key });
}

/** The provider's answer text; an empty model asks for the provider's default. */
export function requestPlan(provider: ProviderId, model: string, system: string, prompt: string, schema: object): Promise<string> {
  return invokeHost("ai_generate", { provider, model: model === "" ? null : model, system, prompt, schema });
}
