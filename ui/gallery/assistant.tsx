import "../foundation/i18n";
import "./productStyles";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AiModeView, type AiProject } from "../assistant";
import { analyseSite, type SiteFacts } from "../assistant/analyseSite";
import { pickSiteIcon, type IconCandidate, type SiteIcon } from "../assistant/siteIcon";

// The assistant's page alone, for tests that drive it with a stand-in for the shell. What the
// view hands over is kept in `created`; `answer` decides what the library would say, and
// `show(false)` then `show(true)` leaves the page and opens a new one. `analyse` and `pickIcon`
// run the site analysis and the icon choice on their own, through the same stand-in.

declare global {
  interface Window {
    assistantPage: {
      show(visible: boolean): void;
      created: AiProject[];
      answer: boolean;
      analyse(address: string): Promise<{ facts: SiteFacts; steps: string[] }>;
      pickIcon(candidates: IconCandidate[], page: string): Promise<SiteIcon | null>;
    };
  }
}

const root = createRoot(document.getElementById("root")!);
let showing = 0;

function onCreate(project: AiProject): boolean {
  // Through JSON, as the library stores it.
  window.assistantPage.created.push(JSON.parse(JSON.stringify(project)) as AiProject);
  return window.assistantPage.answer;
}

function show(visible: boolean) {
  if (visible) showing += 1;
  root.render(<StrictMode>{visible ? <AiModeView key={showing} onCreate={onCreate} /> : <p>home</p>}</StrictMode>);
}

async function analyse(address: string) {
  const steps: string[] = [];
  const facts = await analyseSite(address, (label) => steps.push(label));
  return { facts, steps };
}

window.assistantPage = { show, created: [], answer: true, analyse, pickIcon: (candidates, page) => pickSiteIcon(candidates, page) };
show(true);
document.documentElement.dataset.mounted = "true";
