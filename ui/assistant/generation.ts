import { translate } from "../foundation/i18n";
import type { ProviderId } from "../bridge";
import { analyseSite } from "./analyseSite";
import { buildAiProject, type AiProject } from "./buildAiProject";
import { requestPlan } from "./hostCalls";
import { parsePlan } from "./parsePlan";
import { planPrompt, planSchema, planSystemPrompt } from "./planRequest";

/** The provider as it was when the form was submitted. */
export interface GenerationRequest {
  address: string;
  provider: ProviderId;
  /** Shown in the step "Writing the texts with {name}". */
  providerName: string;
  model: string;
}

export interface GenerationSteps {
  analyse: typeof analyseSite;
  requestPlan: typeof requestPlan;
  /** Stores and opens the project; false when it could not be stored. */
  onCreate: (project: AiProject) => boolean;
}

/**
 * The whole road from an address to a stored project: site analysis, the plan request, its
 * cleaning and the project. Each step is reported as it starts; a failure rejects with the
 * host's sentence or the interface's own error.
 */
export async function runGeneration(request: GenerationRequest, report: (label: string) => void, steps: GenerationSteps): Promise<void> {
  const facts = await steps.analyse(request.address, report);
  report(translate("Writing the texts with {name}", { name: request.providerName }));
  const answer = await steps.requestPlan(request.provider, request.model, planSystemPrompt, planPrompt(facts), planSchema);
  const plan = parsePlan(answer, facts);
  report(translate("Building icon, screenshots, banner and mockup"));
  if (!steps.onCreate(buildAiProject(facts, plan))) throw new Error(translate("Could not save the project. Check the available space."));
}
