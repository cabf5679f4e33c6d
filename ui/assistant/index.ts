// The assistant's interface: host calls, site analysis, the plan request and its cleaning, the
// project built from a plan, and the wizard view.
export { fetchImage, fetchText, loadProviderStatus, requestPlan, saveProviderKey } from "./hostCalls";
export { clusterColors, collectColors, isVividColor } from "./colors";
export type { ColorCount } from "./colors";
export { clipText, cleanCaption, cleanCaptionTitle, cleanText } from "./text";
export { loadImage, pickSiteIcon } from "./siteIcon";
export type { IconCandidate, SiteIcon } from "./siteIcon";
export { analyseSite } from "./analyseSite";
export type { SiteFacts } from "./analyseSite";
export { captionSchema, planPrompt, planSchema, planSystemPrompt } from "./planRequest";
export { hexColorPattern, parsePlan } from "./parsePlan";
export type { StorePlan } from "./parsePlan";
export { buildAiProject } from "./buildAiProject";
export type { AiProject } from "./buildAiProject";
export { aiProviders, loadAiPrefs } from "./providers";
export type { AiPrefs, ProviderInfo } from "./providers";
export type { ProgressStep } from "./wizard";
export { AiModeView } from "./AiModeView";
