import { afterEach } from "vitest";
import { closeExportPage } from "./exportSession";
import { closeIconPage } from "./iconSession";
import { closeLibraryPage } from "./librarySession";
import { closeMockupPage } from "./mockupSession";
import { closeEditorPage } from "./screenshotEditorSession";

// Runs before every test file. The files share their workers' loaded modules, so a module's
// own hooks would be registered by the first file that loads it and by no other: the shared
// pages are closed from here instead, after each test. The browser and the page servers stay
// for the worker's next file.
afterEach(async () => {
  const closed = await Promise.allSettled([closeExportPage(), closeLibraryPage(), closeEditorPage(), closeMockupPage(), closeIconPage()]);
  for (const result of closed) if (result.status === "rejected") throw result.reason;
});
