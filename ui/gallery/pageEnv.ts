// The render environment of a gallery page: made once when the page loads, like the app's.

import { uiLanguage } from "../foundation/i18n";
import { createRenderEnv } from "../render/env";

export const pageEnv = createRenderEnv({ language: uiLanguage });
