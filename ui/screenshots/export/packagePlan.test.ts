import { describe, expect, it } from "vitest";
import { entryNamesOf } from "../../render/zipArchive";
import { SAMPLE, setOf, storeProject, UPLOAD, uploads, type StoreProjectOptions } from "../../../tests/support/storeProjects";
import { failureText, packageFailureNotice, packagePlan, planLines, singleExportName, type PackageStep } from "./packagePlan";

const landscape = { w: 1000, h: 563 };

/** The plan as lines: each file as "name W×H", a failure as its text (or "no reason"). */
function describePlan(steps: PackageStep[]): string[] {
  return steps.map((step) =>
    step.kind === "file"
      ? `${step.entry.name} ${step.entry.width}×${step.entry.height}`
      : step.failure
        ? failureText(step.failure)
        : "no reason",
  );
}

const playSets = (phone = uploads(2), tablet = uploads(1)) => ({ "android-phone": setOf(phone), "android-tablet": setOf(tablet) });
const play = (options: StoreProjectOptions = {}) =>
  packagePlan(storeProject({ format: "android-phone", sets: playSets(), ...options }), "android", "png");
const apple = (options: StoreProjectOptions = {}, ext: "png" | "jpg" = "png") =>
  packagePlan(storeProject({ sets: { "ios-phone": setOf(uploads(2)) }, ...options }), "ios", ext);

describe("packagePlan", () => {
  it("lays out a Google Play package of two languages language by language, banner first", () => {
    const names = describePlan(play({ locales: ["pt-BR", "en-US"] }));
    expect(names).toEqual(
      ["pt-BR", "en-US"].flatMap((l) => [
        `fastlane/metadata/android/${l}/images/featureGraphic.png 1024×500`,
        `fastlane/metadata/android/${l}/images/phoneScreenshots/01.png 1080×1920`,
        `fastlane/metadata/android/${l}/images/phoneScreenshots/02.png 1080×1920`,
        `fastlane/metadata/android/${l}/images/tenInchScreenshots/01.png 1080×1920`,
      ]),
    );
    expect(entryNamesOf(names.map((line) => line.split(" ")[0]!)).slice(0, 9)).toEqual([
      "fastlane/",
      "fastlane/metadata/",
      "fastlane/metadata/android/",
      "fastlane/metadata/android/pt-BR/",
      "fastlane/metadata/android/pt-BR/images/",
      "fastlane/metadata/android/pt-BR/images/featureGraphic.png",
      "fastlane/metadata/android/pt-BR/images/phoneScreenshots/",
      "fastlane/metadata/android/pt-BR/images/phoneScreenshots/01.png",
      "fastlane/metadata/android/pt-BR/images/phoneScreenshots/02.png",
    ]);
  });

  it("writes the App Store banner as promotional art even with sample screens, and leaves out an iPad set of samples", () => {
    const plan = apple({ banner: [SAMPLE], sets: { "ios-phone": setOf(uploads(2)), "ios-tablet": setOf([SAMPLE, SAMPLE]) } }, "jpg");
    expect(describePlan(plan)).toEqual([
      "arte-promocional/en-US/banner-1024x500.jpg 1024×500",
      "fastlane/screenshots/en-US/iPhone 17 Pro Max-01.jpg 1320×2868",
      "fastlane/screenshots/en-US/iPhone 17 Pro Max-02.jpg 1320×2868",
    ]);
  });

  it("adds an iPad set with an upload, at its recorded format", () => {
    const plan = apple({
      sets: { "ios-phone": setOf(uploads(1)), "ios-tablet": setOf(uploads(1)) },
      profileFormats: { "ios-tablet": "ios-ipad-129" },
    });
    expect(describePlan(plan).at(-1)).toBe("fastlane/screenshots/en-US/iPad Pro (12.9-inch) (6th generation)-01.png 2048×2732");
  });

  it.each<[string, StoreProjectOptions, "ios" | "android", string]>([
    [
      "a missing Google Play tablet set",
      { sets: { "android-phone": setOf(uploads(1)) } },
      "android",
      "Create the Android tablet set: pick a size in that category and add your screenshots.",
    ],
    [
      "sample screens on slides 3 and 5",
      { sets: { "ios-phone": setOf([UPLOAD, UPLOAD, SAMPLE, UPLOAD, ""]) } },
      "ios",
      "iPhone: slide 3, 5 still uses a sample screen. Add the real app screenshot.",
    ],
    [
      "an iPad set with one sample among uploads",
      { sets: { "ios-phone": setOf(uploads(1)), "ios-tablet": setOf([UPLOAD, SAMPLE]) } },
      "ios",
      "iPad: slide 2 still uses a sample screen. Add the real app screenshot.",
    ],
    ["eleven iPhone slides", { sets: { "ios-phone": setOf(uploads(11)) } }, "ios", "iPhone accepts up to 10 screenshots."],
    [
      "a missing iPhone set before an invalid language",
      { locales: ["pt BR"] },
      "ios",
      "Create the iPhone set: pick a size in that category and add your screenshots.",
    ],
  ])("refuses %s before anything is drawn", (_, options, platform, message) => {
    expect(describePlan(packagePlan(storeProject(options), platform, "png"))).toEqual([message]);
  });

  it.each(["pt BR", "pt--BR", "-en", "en-", "pt_BR", "a".repeat(36)])("draws the earlier languages, then stops at %j", (bad) => {
    const lines = describePlan(apple({ locales: ["pt-BR", bad, "en-US"] }));
    expect(lines).toHaveLength(4);
    expect(lines[0]).toBe("arte-promocional/pt-BR/banner-1024x500.png 1024×500");
    expect(lines[3]).toBe(`Invalid language for export: ${bad}`);
  });

  it("stops a Google Play package at the first language when its banner shows a sample screen", () => {
    expect(describePlan(play({ banner: [""], locales: ["en-US", "de-DE"] }))).toEqual([
      "The banner (feature graphic) still uses a sample screen. Add the real app screenshot.",
    ]);
  });

  it("draws a landscape phone set at 1920 × 1080 under phoneScreenshots", () => {
    const plan = play({
      sets: { "android-phone": setOf(uploads(1), landscape), "android-tablet": setOf(uploads(1)) },
      profileFormats: { "android-phone": "android-phone-landscape" },
    });
    expect(describePlan(plan)[1]).toBe("fastlane/metadata/android/en-US/images/phoneScreenshots/01.png 1920×1080");
  });

  it.each<[string, StoreProjectOptions, "ios" | "android", string]>([
    [
      "the tablet's format for the phone set",
      { profileFormats: { "android-phone": "android-tablet-landscape" } },
      "android",
      "fastlane/metadata/android/en-US/images/phoneScreenshots/01.png 1080×1920",
    ],
    [
      "the iPad's format for the iPhone set",
      { profileFormats: { "ios-phone": "ios-ipad-13" } },
      "ios",
      "fastlane/screenshots/en-US/iPhone 17 Pro Max-01.png 1320×2868",
    ],
  ])("ignores a record that gives %s", (_, options, platform, second) => {
    const plan = platform === "android" ? play(options) : apple(options);
    expect(describePlan(plan)[1]).toBe(second);
  });

  it("refuses a project without languages rather than saving an empty archive", () => {
    expect(describePlan(play({ locales: [] }))).toEqual(["no reason"]);
  });
});

describe("the dialog's lines and the names", () => {
  it("lists each set with its size, its slides and the slides that show samples", () => {
    const project = storeProject({ format: "android-phone", sets: { "android-phone": setOf([UPLOAD, SAMPLE, "", UPLOAD]) } });
    expect(planLines(project, "android")).toEqual([
      { ok: false, label: "Android phone", width: 1080, height: 1920, slides: 4, samples: [2, 3] },
      { ok: false, label: "Android tablet", width: 1080, height: 1920, slides: null, samples: [] },
    ]);
  });

  it.each([
    ["set", 2, "jpg", "screenshot-03-en-US.jpg"],
    ["banner", 0, "jpg", "banner-01-en-US.jpg"],
    ["set", 11, "png", "screenshot-12-en-US.png"],
  ] as const)("names a single export in %s mode", (mode, slide, ext, name) => {
    expect(singleExportName(mode, slide, "en-US", ext)).toBe(name);
  });

  it("sets the reason into the package notice", () => {
    expect(packageFailureNotice("Could not create the feature graphic.")).toBe(
      "Could not export the package. Could not create the feature graphic.",
    );
    expect(packageFailureNotice(null)).toBe("Could not export the package.");
  });
});
