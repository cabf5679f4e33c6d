import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { PNG } from "pngjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { mergeOrder, patternSources } from "../../ui/foundation/texts";
import { createTranslator, languageStorageKey, type UiLanguage } from "../../ui/foundation/translator";
import { ZipArchive } from "../../ui/render/zipArchive";
import { fakeCodex } from "../support/fakeCodex";
import { webKitTarget } from "../support/inPage";
import { textFitProbe, type TextFitFinding } from "../support/textFit";
import { freshFolder, press, shows, startApp, waitFor, windowPicture, type AppSession } from "./harness";

// Every view, dialog, panel and menu of the real window, in both languages, at the smallest
// window the program allows and at a common one: no text of the interface may be cut off,
// shortened without its full text on hover, or drawn over another. One window per language
// walks each part at both sizes in turn. With QUILLARY_TEXT_FIT_SHOTS set to a folder, each
// state checked is also saved there as a picture.

const SIZES: readonly (readonly [number, number])[] = [
  [1000, 650],
  [1400, 900],
];
const SHOTS = process.env.QUILLARY_TEXT_FIT_SHOTS;
// The slide strip scrolls sideways by design; the editors' row of gesture hints keeps to one line.
const LAYOUT = { scrollers: [".vq-strip"], oneLine: [".vq-hint"] };

// One window per language, and the part of its walk at one size.
interface Session {
  app: AppSession;
  language: UiLanguage;
  translate: (text: string) => string;
  projects: { shots: string; mockups: string; icon: string };
}

interface Walk extends Session {
  size: string;
  findings: TextFitFinding[];
}

async function check(walk: Walk, view: string): Promise<void> {
  walk.findings.push(...(await webKitTarget(walk.app).run(textFitProbe, { view: `${view} (${walk.size})`, ...LAYOUT })));
  if (SHOTS) {
    const file = join(SHOTS, walk.language, `${view.replace(/[^\w]+/g, "-")}-${walk.size}.png`);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, await windowPicture(walk.app));
  }
}

const run = (app: AppSession, script: string, ...args: unknown[]) => app.execute(`${script}; return null`, ...args);
const clickNth = (app: AppSession, selector: string, index: number) =>
  run(app, "document.querySelectorAll(arguments[0])[arguments[1]].click()", selector, index);
const count = (app: AppSession, selector: string) => app.execute<number>("return document.querySelectorAll(arguments[0]).length", selector);
const gone = (app: AppSession, selector: string) => waitFor(app, `return document.querySelector(${JSON.stringify(selector)}) === null`);
/** Puts `text` in the field as typing does. */
const fill = (app: AppSession, selector: string, text: string) =>
  run(
    app,
    `const field = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, arguments[1]);
     field.dispatchEvent(new Event('input', { bubbles: true }))`,
    selector,
    text,
  );
/** Presses the button among `selector` whose own text is exactly `label`. */
const pressLabel = (app: AppSession, selector: string, label: string) =>
  run(app, "[...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim() === arguments[1]).click()", selector, label);

async function resize(app: AppSession, [width, height]: readonly [number, number]): Promise<void> {
  await app.resize(width, height);
  await waitFor(app, `return innerWidth === ${width} && innerHeight === ${height}`);
}

// A small picture dropped onto an editor, as a user drops a screenshot.
const SHOT = (() => {
  const png = new PNG({ width: 90, height: 195 });
  for (let i = 0; i < png.data.length; i += 4) png.data.set([40, 120, 200, 255], i);
  return PNG.sync.write(png).toString("base64");
})();
// The picture carried over an editor by a drag event of the type given.
const drag = (app: AppSession, type: "dragover" | "dragleave" | "drop") =>
  run(
    app,
    `const transfer = new DataTransfer();
     transfer.items.add(new File([Uint8Array.fromBase64(arguments[1])], "screen.png", { type: "image/png" }));
     document.querySelector(".vq-app").dispatchEvent(new DragEvent(arguments[0], { bubbles: true, cancelable: true, dataTransfer: transfer }))`,
    type,
    SHOT,
  );

// A package of icons and store pictures, a Flutter project to install it in and a folder of no
// known kind.
async function installFixtures(): Promise<{ archive: string; project: string; stranger: string }> {
  const folder = freshFolder("text-fit-install");
  const zip = new ZipArchive();
  for (const name of [
    "iOS/AppIcon.appiconset/icon-1024.png",
    "Android/res/mipmap-xxxhdpi/ic_launcher.png",
    "Android/play-store-icon.png",
    "fastlane/metadata/android/pt-BR/images/phoneScreenshots/01-tidy-planner-plan-the-day.png",
    "fastlane/screenshots/pt-BR/iPhone 6.9-inch 01-tidy-planner-plan-the-day.png",
    "notes/read-me-before-installing-the-package.txt",
  ])
    zip.addFile(name, Buffer.from(SHOT, "base64"));
  const archive = join(folder, "tidy-planner-store-package.zip");
  writeFileSync(archive, await zip.bytes());
  const project = join(folder, "tidy_planner");
  mkdirSync(join(project, "android/app/src/main/res/mipmap-xxxhdpi"), { recursive: true });
  writeFileSync(join(project, "pubspec.yaml"), "name: tidy_planner\n");
  writeFileSync(join(project, "android/app/src/main/res/mipmap-xxxhdpi/ic_launcher.png"), "old");
  const stranger = join(folder, "notes");
  mkdirSync(stranger);
  return { archive, project, stranger };
}

async function goHome(app: AppSession): Promise<void> {
  await press(app, ".app-brand");
  await shows(app, ".library");
  await clickNth(app, ".library-sidebar button", 0);
  await shows(app, ".home-cards");
}

async function openProject(app: AppSession, name: string, ready: string): Promise<void> {
  await goHome(app);
  await run(
    app,
    "[...document.querySelectorAll('.project-card')].find((card) => card.querySelector('strong').textContent === arguments[0]).querySelector('.project-open').click()",
    name,
  );
  await shows(app, ready);
}

// A new project of the given name, from the dialog that `open` brings up.
async function create(app: AppSession, open: () => Promise<unknown>, name: string, ready: string): Promise<void> {
  await goHome(app);
  await open();
  await shows(app, ".project-dialog");
  await fill(app, ".project-dialog input", name);
  await press(app, ".dialog-actions button[type=submit]");
  await shows(app, ready);
}

// Starts the window in `language` with a project of each kind, and the assistant finding a
// signed-in subscription tool; every dialog of the install panel is answered from `answers`.
async function openSession(language: UiLanguage, answers: string[]): Promise<Session> {
  const app = await startApp({ dialogAnswers: answers, env: { PATH: `${fakeCodex({})}:${process.env.PATH}` } });
  await run(
    app,
    "__quillaryRecords.write(arguments[0], arguments[1]); setTimeout(() => location.reload(), 0)",
    languageStorageKey,
    language,
  );
  const locale = language === "pt" ? "pt-BR" : "en-US";
  await waitFor(app, `return document.documentElement.lang === '${locale}' && document.documentElement.dataset.mounted === 'true'`);
  // A listing's three projects, named after the app as a user would.
  const projects = { shots: "Tidy Planner: Tasks & Habits", mockups: "Tidy Planner launch", icon: "Tidy Planner icon" };
  await create(app, () => clickNth(app, ".home-cards button", 1), projects.shots, ".vq-stage-top");
  await drag(app, "drop");
  await shows(app, ".vq-toast");
  await create(app, () => clickNth(app, ".home-cards button", 2), projects.mockups, ".vq-app .vq-strip.one");
  await drag(app, "drop");
  await shows(app, ".vq-toast");
  const fromTemplate = async () => {
    await clickNth(app, ".library-sidebar button", 3);
    await shows(app, ".tpl-card");
    await clickNth(app, ".tpl-card", 0);
  };
  await create(app, fromTemplate, projects.icon, ".icon-editor");
  const translator = createTranslator(language, mergeOrder, patternSources);
  return { app, language, translate: (text) => translator.translate(text), projects };
}

// The rail's panels one after another, and what `more` shows on the panel it names.
async function eachPanel(walk: Walk, editor: string, more: Record<string, () => Promise<void>> = {}): Promise<void> {
  const { app } = walk;
  const labels = await app.execute<string[]>("return [...document.querySelectorAll('.vq-rail button')].map((b) => b.textContent.trim())");
  for (const label of labels) {
    await pressLabel(app, ".vq-rail button", label);
    await waitFor(app, `return document.querySelector('.vq-rail button.on')?.textContent.trim() === ${JSON.stringify(label)}`);
    await check(walk, `${editor}, ${label} panel`);
    const english = Object.keys(more).find((key) => walk.translate(key) === label);
    if (english) await more[english]!();
  }
}

const deselect = (app: AppSession) =>
  run(app, "document.querySelector('.vq-strip').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }))");

// The panel with the first layer it lists picked (one added from its first tile when it lists
// none), then nothing picked again.
async function withPicked(walk: Walk, view: string): Promise<void> {
  const { app } = walk;
  if ((await count(app, ".vq-panel .vq-pick")) === 0) await clickNth(app, ".vq-panel .vq-tile", 0);
  else await clickNth(app, ".vq-panel .vq-pick", 0);
  await gone(app, ".vq-panel .vq-pick");
  await check(walk, view);
  await deselect(app);
  await shows(app, ".vq-panel .vq-pick");
}

// Each choice of the segmented control `group`.
async function eachSegment(walk: Walk, view: string, group: string): Promise<void> {
  const options = await count(walk.app, `${group} button`);
  for (let option = 0; option < options; option++) {
    await clickNth(walk.app, `${group} button`, option);
    await check(walk, `${view} ${option + 1}`);
  }
}

// A layer added from the first tile of the elements panel's first two sections, each picked.
async function eachElement(walk: Walk, editor: string): Promise<void> {
  const { app } = walk;
  for (const section of [0, 1]) {
    await run(app, `document.querySelectorAll('.vq-panel .vq-sec')[${section}].querySelector('button').click()`);
    await waitFor(app, "return document.querySelectorAll('.vq-panel .vq-sec').length > 3");
    await check(walk, `${editor}, element ${section + 1} picked`);
    await deselect(app);
    await waitFor(app, "return document.querySelectorAll('.vq-panel .vq-sec').length === 3");
  }
}

async function exportDialog(walk: Walk, view: string): Promise<void> {
  await press(walk.app, ".vq-top .vq-btn.white");
  await shows(walk.app, ".vq-modal");
  await check(walk, view);
  await press(walk.app, ".vq-card-head .vq-ib");
  await gone(walk.app, ".vq-modal");
}

const LANGUAGES = ["en", "pt"] as const;
let sessions: Session[] = [];

beforeAll(async () => {
  sessions = await Promise.all(
    LANGUAGES.map(async (language) => {
      const { archive, project, stranger } = await installFixtures();
      return openSession(
        language,
        SIZES.flatMap(() => [archive, project, archive, stranger]),
      );
    }),
  );
});
afterAll(() => Promise.all(sessions.map((session) => session.app.close())));

// Walks a part of the interface in each window at every size, and reports every text that does
// not fit, with the view and the element holding it. The windows take turns: side by side they
// would stall each other's web processes.
async function walkSizes(steps: (walk: Walk) => Promise<void>): Promise<void> {
  const found: string[] = [];
  for (const session of sessions) {
    const findings: TextFitFinding[] = [];
    for (const size of SIZES) {
      await resize(session.app, size);
      await steps({ ...session, size: size.join("×"), findings });
    }
    found.push(...findings.map((f) => `${session.language}, ${f.view}: ${f.kind} ${f.element} "${f.text}" (${f.detail})`));
  }
  expect(found).toEqual([]);
}

describe("the interface's texts fit in both languages", () => {
  it("in the library: the home view's tabs, the project dialog, the assistant and the install panel", async () => {
    await walkSizes(async (walk) => {
      const { app } = walk;
      await goHome(app);
      const tabs = await count(app, ".library-sidebar button");
      for (let index = 0; index < tabs; index++) {
        await clickNth(app, ".library-sidebar button", index);
        await waitFor(app, `return document.querySelectorAll('.library-sidebar button')[${index}].classList.contains('active')`);
        await check(
          walk,
          `home, ${await app.execute<string>(`return document.querySelectorAll('.library-sidebar button')[${index}].textContent`)} tab`,
        );
      }
      await goHome(app);
      for (const [button, view] of [
        [".home-cards button:nth-child(2)", "project dialog, new"],
        [".project-actions button:nth-child(3)", "project dialog, rename"],
        [".project-actions button:nth-child(4)", "project dialog, delete"],
      ] as const) {
        await run(app, `document.querySelector(${JSON.stringify(button)}).click()`);
        await shows(app, ".project-dialog");
        await check(walk, view);
        await run(app, "document.querySelector('.dialog-actions button[type=button]').click()");
        await gone(app, ".project-dialog");
      }
      // The assistant with each provider, then a generation that fails: nothing listens on the
      // discard port, so the site cannot be read.
      await goHome(app);
      await clickNth(app, ".library-sidebar button", 2);
      await shows(app, ".ai-providers label small.ok");
      const providers = await count(app, ".ai-providers label");
      for (let index = providers - 1; index >= 0; index--) {
        await clickNth(app, ".ai-providers input", index);
        await waitFor(app, `return document.querySelectorAll('.ai-providers label')[${index}].classList.contains('on')`);
        await check(walk, `assistant, provider ${index + 1}`);
      }
      await fill(app, ".ai-card input[inputmode=url]", "http://127.0.0.1:9/");
      await press(app, ".ai-go");
      await shows(app, ".ai-steps ~ .app-error");
      await check(walk, "assistant, failed generation");
      // The install panel through a preview, an install, its undo and a folder of no known kind.
      await goHome(app);
      await clickNth(app, ".home-cards button", 3);
      await shows(app, ".sync-note");
      await check(walk, "install panel");
      await press(app, ".sync-head .sync-primary");
      await shows(app, ".sync-panel");
      await run(app, "document.querySelector('.sync-skipped').open = true");
      await check(walk, "install panel, preview");
      await press(app, ".sync-confirm input");
      await waitFor(app, "return !document.querySelector('.sync-actions .sync-primary').disabled");
      await press(app, ".sync-actions .sync-primary");
      await shows(app, ".sync-success");
      await check(walk, "install panel, installed");
      await press(app, ".sync-success button");
      await shows(app, ".sync-undone");
      await check(walk, "install panel, undone");
      await press(app, ".sync-head .sync-primary");
      await shows(app, ".sync-error");
      await check(walk, "install panel, refused folder");
    });
  });

  it("in the screenshot editor, its panels, menu, store preview, banner and export dialog", async () => {
    await walkSizes(async (walk) => {
      const { app } = walk;
      await openProject(app, walk.projects.shots, ".vq-stage-top");
      // The preview is shown from the window's width at opening; it is toggled below.
      if (await app.execute("return document.querySelector('.vq-btn-top').classList.contains('on')")) await press(app, ".vq-btn-top");
      await eachPanel(walk, "screenshot editor", {
        Text: () => withPicked(walk, "screenshot editor, text picked"),
        Device: () => withPicked(walk, "screenshot editor, device picked"),
        Background: () => eachSegment(walk, "screenshot editor, background style", ".vq-panel .vq-sec:nth-of-type(2) > .vq-seg"),
        Elements: () => eachElement(walk, "screenshot editor"),
      });
      await press(app, ".vq-locale > button");
      await shows(app, ".vq-menu");
      await check(walk, "screenshot editor, language menu");
      await press(app, ".vq-locale > button");
      await press(app, ".vq-btn-top");
      await shows(app, ".vq-store");
      await check(walk, "screenshot editor, App Store preview");
      await clickNth(app, ".vq-seg-top button", 1);
      await waitFor(app, "return document.querySelector('.vq-st-play') !== null");
      await check(walk, "screenshot editor, Google Play preview");
      await press(app, ".vq-btn-top");
      await gone(app, ".vq-store");
      await exportDialog(walk, "screenshot editor, Google Play export dialog");
      await clickNth(app, ".vq-seg-top button", 0);
      await clickNth(app, ".vq-tabs button", 1);
      await shows(app, ".vq-rail button.on");
      await check(walk, "screenshot editor, banner");
      await clickNth(app, ".vq-tabs button", 0);
      await exportDialog(walk, "screenshot editor, export dialog");
    });
  });

  it("in the mockups editor, its panels and export dialog", async () => {
    await walkSizes(async (walk) => {
      const { app } = walk;
      await openProject(app, walk.projects.mockups, ".vq-strip.one");
      await eachPanel(walk, "mockups editor", {
        Text: () => withPicked(walk, "mockups editor, text picked"),
        Device: () => withPicked(walk, "mockups editor, device picked"),
        Background: () => eachSegment(walk, "mockups editor, background style", ".vq-panel .vq-sec:nth-of-type(2) > .vq-seg"),
        Elements: () => eachElement(walk, "mockups editor"),
      });
      await exportDialog(walk, "mockups editor, export dialog");
    });
  });

  it("in the icon editor, its sections and export", async () => {
    await walkSizes(async (walk) => {
      const { app } = walk;
      await openProject(app, walk.projects.icon, ".icon-editor");
      await run(app, "document.querySelector('.icon-templates').open = true");
      const groups = await count(app, ".icon-source-tabs");
      for (let group = 0; group < groups; group++) {
        const tabs = `.icon-controls section:nth-of-type(${group + 1}) .icon-source-tabs button`;
        const options = await count(app, tabs);
        for (let option = 0; option < options; option++) {
          await clickNth(app, tabs, option);
          await check(walk, `icon editor, section ${group + 1} choice ${option + 1}`);
        }
      }
      for (const platform of ["ios", "android", "custom"]) {
        await run(
          app,
          "const select = document.querySelector('.icon-controls section:last-of-type select'); select.value = arguments[0]; select.dispatchEvent(new Event('change', { bubbles: true }))",
          platform,
        );
        await check(walk, `icon editor, export for ${platform}`);
      }
      await clickNth(app, ".icon-phone-tabs button", 1);
      await check(walk, "icon editor, Android phone");
      await clickNth(app, ".icon-phone-tabs button", 0);
    });
  });

  it("in the notices: a refused import, the drop veil and projects whose records cannot be read", async () => {
    // Every project's record made unreadable: each editor opens protected.
    for (const { app } of sessions)
      await run(
        app,
        `for (const { id } of JSON.parse(__quillaryRecords.read('corvane-projects-v1')))
           for (const key of ['vesk-screenshots-project:', 'vesk-mockups-project-v1:', 'vesk-icon-editor-v1:'])
             if (__quillaryRecords.read(key + id) !== null) __quillaryRecords.write(key + id, '{')`,
      );
    await walkSizes(async (walk) => {
      const { app } = walk;
      await goHome(app);
      await run(
        app,
        `const input = document.querySelector('.library-tools input[type=file]');
         const transfer = new DataTransfer();
         transfer.items.add(new File(['{'], 'tidy-planner.corvane.json', { type: 'application/json' }));
         input.files = transfer.files;
         input.dispatchEvent(new Event('change', { bubbles: true }))`,
      );
      await shows(app, ".app-error");
      await check(walk, "library, refused import");
      await openProject(app, walk.projects.shots, ".vq-notice");
      await drag(app, "dragover");
      await shows(app, ".vq-dropveil");
      await check(walk, "screenshot editor, unreadable, a file dragged over");
      await drag(app, "dragleave");
      await openProject(app, walk.projects.mockups, ".vq-notice");
      await check(walk, "mockups editor, unreadable");
      await openProject(app, walk.projects.icon, ".icon-error");
      await check(walk, "icon editor, unreadable");
    });
  });
});
