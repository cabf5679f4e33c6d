import { translate, translateHostMessage } from "./i18n";

/**
 * The alert text of a failure. The host rejects with an English sentence, shown in the interface
 * language with any values it holds; an error object gives its own message (the engine's, as it
 * is); anything else gets a general sentence.
 */
export function errorText(failure: unknown, translateMessage: (text: string) => string = translateHostMessage): string {
  if (typeof failure === "string") return translateMessage(failure);
  if (typeof failure === "object" && failure !== null && typeof (failure as { message?: unknown }).message === "string") {
    return (failure as { message: string }).message;
  }
  return translate("Something went wrong. Try again.");
}
