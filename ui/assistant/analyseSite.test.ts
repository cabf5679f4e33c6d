// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { Fetched } from "../bridge";
import { analyseSite, type SiteAccess } from "./analyseSite";
import type { IconCandidate, SiteIcon } from "./siteIcon";

// The analysis with the host calls answered from a table of addresses: a string is the body
// (the address unchanged), a Fetched answers as it is, an Error-free rejection is a host sentence.

type Answer = string | Fetched | { reject: string };

function fakeSite(answers: Record<string, Answer>, icon: SiteIcon | null = null) {
  const calls: { url: string; page?: string }[] = [];
  const pickCalls: { candidates: readonly IconCandidate[]; page: string }[] = [];
  const access: SiteAccess = {
    fetchText: (url, page) => {
      calls.push(page === undefined ? { url } : { url, page });
      const answer = answers[url];
      if (answer === undefined) return Promise.reject("The address answered HTTP 404.");
      if (typeof answer === "string") return Promise.resolve({ url, body: answer });
      return "reject" in answer ? Promise.reject(answer.reject) : Promise.resolve(answer);
    },
    pickIcon: (candidates, page) => {
      pickCalls.push({ candidates, page });
      return Promise.resolve(icon);
    },
  };
  return { access, calls, pickCalls };
}

const steps: string[] = [];
const progress = (label: string) => steps.push(label);

describe("site analysis", () => {
  it("reads name, texts, colours and icon of a page", async () => {
    const page = `<!doctype html><html lang=" pt-BR "><head><title> Tidy   planner </title>
      <meta name="description" content="Plan your day">
      <meta name="theme-color" content="#E44"><meta name="msapplication-TileColor" content="#ffffff">
      <link rel="manifest" href="/site.webmanifest"><link rel="stylesheet" href="a.css">
      <style>.x{color:#00aa55}</style></head>
      <body><h1>Plan</h1><h2> </h2><h3>Do</h3><p style="color:#00aa55">Tidy <b>up</b></p><script>evil()</script></body></html>`;
    const { access, calls, pickCalls } = fakeSite(
      {
        "https://tidy.example/": { url: "https://www.tidy.example/home", body: page },
        "https://www.tidy.example/site.webmanifest": JSON.stringify({ short_name: "", name: "Tidy App", theme_color: "#3355ff" }),
        "https://www.tidy.example/a.css": "body{background:#3355ff;color:#aa00ff}",
      },
      { png: "data:image/png;base64,AAAA", color: "#ff8800", bg: "#ffffff" },
    );
    steps.length = 0;
    const facts = await analyseSite("  tidy.example ", progress, access);
    expect(steps).toEqual(["Reading the page", "Looking for the icon", "Reading the colours"]);
    expect(facts).toEqual({
      url: "https://www.tidy.example/home",
      host: "tidy.example",
      name: "Tidy App",
      title: "Tidy planner",
      description: "Plan your day",
      lang: "pt-BR",
      headings: ["Plan", "Do"],
      text: "Plan DoTidy up",
      colors: ["#ee4444", "#3355ff", "#ff8800", "#00aa55", "#aa00ff"],
      icon: "data:image/png;base64,AAAA",
      iconBg: "#ffffff",
    });
    expect(calls).toEqual([
      { url: "https://tidy.example/" },
      { url: "https://www.tidy.example/site.webmanifest", page: "https://tidy.example/" },
      { url: "https://www.tidy.example/a.css", page: "https://tidy.example/" },
    ]);
    expect(pickCalls[0]!.page).toBe("https://tidy.example/");
    expect(pickCalls[0]!.candidates.at(-1)).toEqual({ url: "https://www.tidy.example/favicon.ico", size: 16 });
  });

  it.each([
    ["tidy.example/app?x=1", "https://tidy.example/app?x=1"],
    ["HTTP://Tidy.Example/A", "http://tidy.example/A"],
    ["https://tidy.example", "https://tidy.example/"],
  ])("fetches the typed %j as %j", async (typed, url) => {
    const { access, calls } = fakeSite({ [url]: "<p>x</p>" });
    await analyseSite(typed, () => {}, access);
    expect(calls[0]).toEqual({ url });
  });

  it.each(["   ", "http://", "https://exa mple.com"])("refuses %j as an invalid address before any call", async (typed) => {
    const { access, calls } = fakeSite({});
    await expect(analyseSite(typed, () => {}, access)).rejects.toThrow("Invalid address.");
    expect(calls).toEqual([]);
  });

  it("fails with the host's sentence only when the page itself cannot be fetched", async () => {
    const { access } = fakeSite({ "https://tidy.example/": { reject: "The address answered HTTP 503." } });
    await expect(analyseSite("tidy.example", () => {}, access)).rejects.toBe("The address answered HTTP 503.");
  });

  it("counts a failed manifest or style sheet as absent and scans three sheets up to their limit", async () => {
    const long = "x".repeat(399_990) + "#aa00ff #aa00ff" + "#00aa55";
    const page = `<link rel="manifest" href="m.json"><link rel=stylesheet href="1.css"><link rel="preload stylesheet" href="2.css">
      <link rel="stylesheet" href=""><link rel="stylesheet" href="3.css"><link rel="stylesheet" href="4.css"><meta name="theme-color" content="#808080">`;
    const { access, calls } = fakeSite({
      "https://tidy.example/": page,
      "https://tidy.example/m.json": "[1]",
      "https://tidy.example/1.css": long,
      "https://tidy.example/3.css": { reject: "The address answered HTTP 500." },
    });
    const facts = await analyseSite("tidy.example", () => {}, access);
    expect(calls.map((call) => call.url.slice(21))).toEqual(["", "m.json", "1.css", "2.css", "3.css"]);
    expect(facts).toMatchObject({ name: "", colors: ["#aa00ff"], icon: null, iconBg: null });
  });

  it("sends no lone surrogate on: an emoji across the description's limit, an escaped half in the manifest", async () => {
    const description = "d".repeat(399) + "😀 more";
    const { access } = fakeSite({
      "https://tidy.example/": `<meta name="description" content="${description}"><link rel="manifest" href="/m.json"><h1>${"h".repeat(119)}😀</h1>`,
      "https://tidy.example/m.json": '{"short_name":"Tidy\\ud800"}',
    });
    const facts = await analyseSite("tidy.example", () => {}, access);
    expect(facts.description).toBe("d".repeat(399));
    expect(facts.headings).toEqual(["h".repeat(119)]);
    expect(facts.name).toBe("Tidy\ufffd");
    expect(JSON.stringify(facts)).not.toMatch(/\\ud[89a-f]/i);
  });

  it("reads each style attribute on its own: no colour runs from one into the next", async () => {
    const page = `<p style="color:rgb(10, 120,">a</p><p style=" 250)">b</p><p style="color:#a">c</p><p style="a00ff">d</p>
      <p style="color:#00aa55">e</p>`;
    const { access } = fakeSite({ "https://tidy.example/": page });
    const facts = await analyseSite("tidy.example", () => {}, access);
    expect(facts.colors).toEqual(["#00aa55"]);
  });

  it("keeps the first sixteen non-empty headings, each cut to 120", async () => {
    const headings = ["<h1></h1>", `<h2>${"a".repeat(200)}</h2>`, ...Array.from({ length: 19 }, (_, i) => `<h3>${i}</h3>`)].join("");
    const { access } = fakeSite({ "https://tidy.example/": headings });
    const facts = await analyseSite("tidy.example", () => {}, access);
    expect(facts.headings).toEqual(["a".repeat(120), ...Array.from({ length: 15 }, (_, i) => String(i))]);
  });
});
