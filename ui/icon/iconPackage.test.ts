import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { iconPackagePlan, iosContentsJson } from "./iconPackage";

const golden = readFileSync(new URL("./fixtures/Contents.json", import.meta.url), "utf8");

describe("the icon package", () => {
  it("describes the iOS set in Contents.json exactly, without a final line break", () => {
    expect(iosContentsJson()).toBe(golden);
    expect(iosContentsJson().endsWith("}")).toBe(true);
  });

  it("holds 9 folders and 20 files, each folder before its first file", () => {
    const plan = iconPackagePlan();
    expect(plan.map((entry) => entry.name)).toEqual([
      "iOS/",
      "iOS/AppIcon.appiconset/",
      "iOS/AppIcon.appiconset/Contents.json",
      ...[40, 60, 58, 87, 80, 120, 180, 20, 29, 76, 152, 167, 1024].map((px) => `iOS/AppIcon.appiconset/icon-${px}.png`),
      "Android/",
      "Android/res/",
      ...["mdpi", "hdpi", "xhdpi", "xxhdpi", "xxxhdpi"].flatMap((d) => [
        `Android/res/mipmap-${d}/`,
        `Android/res/mipmap-${d}/ic_launcher.png`,
      ]),
      "Android/play-store-icon.png",
    ]);
    expect(plan.filter((entry) => entry.folder)).toHaveLength(9);
  });

  it("flattens the thirteen iOS sizes and keeps the Android icons as drawn", () => {
    const icons = iconPackagePlan().flatMap((entry) => ("pixels" in entry ? [[entry.pixels, entry.flatten]] : []));
    expect(icons).toEqual([
      ...[40, 60, 58, 87, 80, 120, 180, 20, 29, 76, 152, 167, 1024].map((px) => [px, true]),
      ...[48, 72, 96, 144, 192, 512].map((px) => [px, false]),
    ]);
  });
});
