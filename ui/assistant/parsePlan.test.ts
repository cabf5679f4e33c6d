import { describe, expect, it } from "vitest";
import { themeCatalogue } from "../generator/themes";
import type { SiteFacts } from "./analyseSite";
import { hexColorPattern, parsePlan } from "./parsePlan";

const { themes } = themeCatalogue("en");

const facts: SiteFacts = {
  url: "https://www.tidy.example/",
  host: "tidy.example",
  name: "Tidy site",
  title: "",
  description: "",
  lang: "en",
  headings: [],
  text: "",
  colors: ["#3355ff", "#ee4444"],
  icon: null,
  iconBg: null,
};
const bare: SiteFacts = { ...facts, name: "", colors: [] };

const caption = (title: string, subtitle = "Sub") => ({ title, subtitle });
const answer = (members: Record<string, unknown>) => JSON.stringify({ slides: [caption("One")], ...members });
const NO_TEXTS = "The AI did not return the screenshot texts. Try again or change the provider.";
const copy = (id: string) => themes.find((theme) => theme.id === id)!.copy.map(([t, s]) => [t, s]);

describe("the plan of an answer", () => {
  it("takes a full answer as it is", () => {
    const plan = parsePlan(
      answer({
        name: "Tidy",
        theme: "cinema",
        dark: true,
        primary: "#AA00FF",
        secondary: "#00aa55",
        slides: [1, 2, 3, 4, 5, 6, 7].map((n) => caption(`Title ${n}\nline`, `Sub ${n}`)),
        banner: caption("*Tidy* days"),
        tags: ["Offline", "Private"],
        icon: "leaf",
      }),
      facts,
    );
    expect(plan).toEqual({
      name: "Tidy",
      theme: "cinema",
      dark: true,
      primary: "#aa00ff",
      secondary: "#00aa55",
      slides: [1, 2, 3, 4, 5].map((n) => [`Title ${n}\nline`, `Sub ${n}`]),
      banner: ["*Tidy* days", "Sub"],
      tags: ["Offline", "Private"],
      icon: "leaf",
    });
  });

  it.each([
    ["a fence labelled json", "```json\n" + answer({}) + "\n```  "],
    ["a bare fence after white space", "  ```" + answer({}) + "```"],
  ])("reads %s", (_, text) => {
    expect(parsePlan(text, facts).slides[0]).toEqual(["One", "Sub"]);
  });

  it.each([
    ["a fence labelled in capitals", "```JSON\n" + answer({}) + "\n```"],
    ["text before the fence", "Here:\n```json\n" + answer({}) + "\n```"],
    ["not JSON", "I cannot help"],
    ["a list", "[" + answer({}) + "]"],
    ["a scalar", "42"],
    ["no slides", JSON.stringify({ name: "x" })],
    ["slides of blank titles only", JSON.stringify({ slides: [caption("\n \n"), "x", null] })],
  ])("refuses %s", (_, text) => {
    expect(() => parsePlan(text, facts)).toThrow(NO_TEXTS);
  });

  it("fills the slides from the theme's copy and keeps a title's first three lines", () => {
    const plan = parsePlan(JSON.stringify({ theme: "sabor", slides: [caption("a\nb\nc\nd"), caption("x\r\ny")] }), facts);
    const themeCopy = copy("sabor");
    expect(plan.slides).toEqual([["a\nb\nc", "Sub"], ["x\ny", "Sub"], themeCopy[2], themeCopy[3], themeCopy[4]]);
    expect(plan.banner).toEqual(["a\nb\nc", "Sub"]);
    expect(parsePlan(answer({ theme: "blank" }), facts).slides.slice(1)).toEqual(copy("aurora").slice(1));
  });

  it.each([
    ["a primary in capitals", { primary: "#ABCDEF" }, facts, "#abcdef", "#3355ff"],
    ["a primary of five digits: the first site colour", { primary: "#abcde" }, facts, "#3355ff", "#ee4444"],
    ["no colour anywhere", {}, bare, "#5b78ff", "#94a7ff"],
    ["a secondary equal but for case", { primary: "#3355ff", secondary: "#3355FF" }, facts, "#3355ff", "#ee4444"],
    [
      "a secondary equal, no other site colour",
      { primary: "#ee4444", secondary: "#EE4444" },
      { ...facts, colors: ["#ee4444"] },
      "#ee4444",
      "#f48585",
    ],
    ["a white primary stays white", { primary: "#ffffff" }, bare, "#ffffff", "#ffffff"],
    ["a colour given as a number", { primary: 123456 }, facts, "#3355ff", "#ee4444"],
  ])("colours: %s", (_, members, site, primary, secondary) => {
    expect(parsePlan(answer(members), site)).toMatchObject({ primary, secondary });
  });

  it.each([
    ["an unknown theme and shape", { theme: "nope", icon: "rocket" }, { theme: "aurora", icon: "sparkle" }],
    ["a shape named like an inherited member", { icon: "constructor" }, { icon: "sparkle" }],
    ["dark as text", { dark: "true" }, { dark: false }],
    ["three tags, one empty", { tags: ["", "Fast\nsync", 5, "Third", "Fourth"] }, { tags: ["Fast sync", "Third"] }],
    ["a long tag", { tags: ["x".repeat(20)] }, { tags: ["x".repeat(16)] }],
    ["no tags", { tags: [] }, { tags: [] }],
    ["tags that are no list", { tags: "a, b" }, { tags: [] }],
    ["a name with a line feed", { name: " Tidy\nPlanner " }, { name: "Tidy Planner" }],
    ["an empty name", { name: "" }, { name: "Tidy site" }],
    ["a banner without a title", { banner: { subtitle: "x" } }, { banner: ["One", "Sub"] }],
  ])("repairs %s", (_, members, expected) => {
    expect(parsePlan(answer(members), facts)).toMatchObject(expected);
  });

  it("names the project after the host when neither answer nor site gives a name", () => {
    expect(parsePlan(answer({ name: " " }), bare).name).toBe("tidy.example");
  });

  it.each([
    ["#a1B2c3", true],
    ["#abc", false],
    ["#abcdefa", false],
    [" #abcdef", false],
  ])("hexColorPattern(%j) is %j", (text, ok) => {
    expect(hexColorPattern.test(text)).toBe(ok);
  });
});
