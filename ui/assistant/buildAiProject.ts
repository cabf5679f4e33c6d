import { uiLocale } from "../foundation/i18n";
import { appGeneration } from "../document/generation";
import { generateDocument, type GenerateOptions } from "../generator/generate";
import { defaultBannerLayout } from "../generator/layouts";
import { paletteFromColors } from "../generator/palettes";
import { luma, shadeHex } from "../render/color";
import {
  bannerReferenceSize,
  defaultFormat,
  deviceModelForFormat,
  formatReferenceSize,
  profileKey,
  storeFormats,
  type ScreenshotProject,
} from "../document";
import { defaultIconSettings, type IconSettings } from "../icon";
import { mockupRef, type MockupProject } from "../mockups/mockupProject";
import type { SiteFacts } from "./analyseSite";
import type { StorePlan } from "./parsePlan";

/** The assistant's finished project: a name and the three records the library stores. */
export interface AiProject {
  name: string;
  icon: IconSettings;
  shots: ScreenshotProject;
  mockup: MockupProject;
}

const LOCALE = /^[a-z]{2,3}([-_][a-z0-9]{2,4})?$/i;

/** The site's language when it reads as a locale tag (kept as written), else the interface's. */
export function projectLocale(lang: string): string {
  return LOCALE.test(lang) ? lang : uiLocale;
}

function aiIcon(facts: SiteFacts, plan: StorePlan): IconSettings {
  if (facts.icon) {
    return {
      ...defaultIconSettings,
      source: "image",
      image: facts.icon,
      padding: 0,
      background: "solid",
      backgroundColor: facts.iconBg ?? "#ffffff",
    };
  }
  const { primary } = plan;
  return {
    ...defaultIconSettings,
    source: "clipart",
    clipart: plan.icon,
    color: luma(primary) > 0.7 ? shadeHex(primary, -0.8) : "#ffffff",
    background: "gradient",
    backgroundColor: shadeHex(primary, 0.18),
    gradientColor: shadeHex(primary, -0.3),
    gradientAngle: 180,
    padding: 23,
    shadow: 28,
    gloss: 40,
  };
}

/** The icon, screenshot and mockup records of a new project for the site and its plan. */
export function buildAiProject(facts: SiteFacts, plan: StorePlan): AiProject {
  const brand = paletteFromColors(plan.primary, plan.secondary, plan.dark, plan.primary);
  const format = storeFormats[defaultFormat]!;
  const key = profileKey(format);
  const locale = projectLocale(facts.lang);
  const common: Omit<GenerateOptions, "ref" | "model"> = {
    ...appGeneration,
    theme: plan.theme,
    palette: 0,
    brand,
    plain: true,
    tags: plan.tags,
  };
  const model = deviceModelForFormat(format);
  const set = generateDocument({ ...common, ref: formatReferenceSize(format), model, copy: plan.slides });
  const banner = generateDocument({ ...common, ref: { ...bannerReferenceSize }, model, layout: defaultBannerLayout, copy: [plan.banner] });
  const scene = generateDocument({ ...common, ref: mockupRef("16:9"), model, layout: "m-pitch-web", copy: [plan.banner] });
  const shots: ScreenshotProject = {
    version: 2,
    locale,
    locales: [locale],
    format: defaultFormat,
    uploads: {},
    profileFormats: { [key]: defaultFormat },
    profiles: { [key]: set },
    banner,
  };
  return {
    name: plan.name,
    icon: aiIcon(facts, plan),
    shots,
    mockup: { version: 2, format: "16:9", uploads: {}, doc: scene },
  };
}
