import { describe, expect, it } from "vitest";
import { mergeOrder, patternSources } from "./texts";
import { hostMessageTexts } from "./texts/hostMessageTexts";
import { compilePattern, createTranslator, fillPlaceholders, localeOf, placeholderNames, readLanguage } from "./translator";

const pt = createTranslator("pt", mergeOrder, patternSources);
const en = createTranslator("en", mergeOrder, patternSources);

describe("stored language choice", () => {
  it.each([
    ["pt", "pt", "pt-BR"],
    ["pt-BR", "en", "en-US"],
    ["PT", "en", "en-US"],
    ["en", "en", "en-US"],
    ["", "en", "en-US"],
    [null, "en", "en-US"],
  ] as const)("stored %j reads as %s", (stored, language, locale) => {
    const read = readLanguage(() => stored);
    expect(read).toBe(language);
    expect(localeOf(read)).toBe(locale);
  });

  it("reads a storage that raises as English", () => {
    expect(
      readLanguage(() => {
        throw new DOMException("denied", "SecurityError");
      }),
    ).toBe("en");
  });
});

describe("placeholders", () => {
  it.each([
    ["{name} accepts up to {max} screenshots.", { name: "App Store" }, "App Store accepts up to {max} screenshots."],
    ["Failed to create the {size} × {size} px PNG.", { size: 512 }, "Failed to create the 512 × 512 px PNG."],
    ["Delete “{name}”?", { name: "{name} {n}" }, "Delete “{name} {n}”?"],
    ["{a}{b}", { a: "{b}", b: "x" }, "{b}x"],
    ["{ name} {} {na-me} {n}", { n: 0.5, name: "x" }, "{ name} {} {na-me} 0.5"],
    ["{n} of {N}", { n: 1200 }, "1200 of {N}"],
    ["{constructor} {toString}", {}, "{constructor} {toString}"],
  ])("fills %j", (text, params, expected) => {
    expect(fillPlaceholders(text, params)).toBe(expected);
  });

  it("fills placeholders in English as well, and leaves them without params", () => {
    expect(en.translate("Edited {date}", { date: "3/1/2026" })).toBe("Edited 3/1/2026");
    expect(en.translate("Edited {date}")).toBe("Edited {date}");
  });

  it("returns an unknown key unchanged in both languages", () => {
    for (const t of [en, pt]) expect(t.translate("No such key {n}", { n: 2 })).toBe("No such key 2");
  });

  it("treats an empty entry as missing", () => {
    const t = createTranslator("pt", [[["Empty", ""]]], []);
    expect(t.translate("Empty")).toBe("Empty");
    expect(t.translateHostMessage("Empty")).toBe("Empty");
  });

  it("lets a later table win on a repeated key", () => {
    const t = createTranslator("pt", [[["Key", "primeiro"]], [["Key", "segundo"]]], []);
    expect(t.translate("Key")).toBe("segundo");
  });
});

describe("interface texts", () => {
  it.each([
    ["Edited {date}", "Edited {date}", "Editado {date}"],
    [" Editing the {locale} language.", " Editing the {locale} language.", " Editando o idioma {locale}."],
    [" · sample screen on {slides}", " · sample screen on {slides}", " · tela de exemplo no {slides}"],
    ["Zoom", "Zoom", "Zoom"],
    ["New language · pt-BR", "New language · pt-BR", "Novo idioma · en-US"],
    ["Your *highlight*\nhere", "Your *highlight*\nhere", "Seu *destaque*\naqui"],
    ["Your *highlight* here", "Your *highlight* here", "Your *highlight* here"],
    ['Could not open "{name}".', 'Could not open "{name}".', 'Não foi possível abrir "{name}".'],
    ["Could not open “{name}”.", "Could not open “{name}”.", "Could not open “{name}”."],
    [
      "I confirm writing the listed files. Previous copies will stay available for undo.",
      "I confirm writing the listed files. Previous copies will stay available for undo.",
      "Confirmo a gravação dos arquivos listados. Cópias anteriores ficarão disponíveis para desfazer.",
    ],
    [
      "The ZIP does not change your project until you confirm. The app shows each destination, keeps the replaced files and offers undo.",
      "The ZIP does not change your project until you confirm. The app shows each destination, keeps the replaced files and offers undo.",
      "O ZIP não altera seu projeto até você confirmar. O app mostra cada destino, guarda os arquivos substituídos e oferece desfazer.",
    ],
  ])("%j", (key, english, portuguese) => {
    expect(en.translate(key)).toBe(english);
    expect(pt.translate(key)).toBe(portuguese);
  });

  it("fills the Portuguese text", () => {
    expect(pt.translate("{name} accepts up to {max} screenshots.", { name: "App Store", max: 10 })).toBe(
      "App Store aceita até 10 screenshots.",
    );
    expect(pt.translate("{name} accepts up to {max} screenshots.", { name: "App Store" })).toBe("App Store aceita até {max} screenshots.");
  });
});

describe("host messages", () => {
  it.each([
    ["The OpenAI API answered HTTP 429.", "A OpenAI respondeu HTTP 429."],
    [
      "Could not record the recovery; the apply was undone: The target changed since the preview: res/x.png. Nothing was applied.",
      "Não foi possível registrar a recuperação; aplicação desfeita: O destino mudou desde a prévia: res/x.png. Nada foi aplicado.",
    ],
    [
      "Undo failed. Backup kept in /tmp/a. Error: b. Error: c; recovery: Backup missing.",
      "Desfazer falhou. Backup preservado em /tmp/a. Erro: b. Error: c; recuperação: Backup ausente.",
    ],
    ["Invalid address.", "Endereço inválido."],
    ["Cancel", "Cancelar"],
    ["The address answered HTTP {code}.", "O endereço respondeu HTTP {code}."],
    ["Unsafe path in the ZIP: a\nb\nc", "Caminho inseguro no ZIP: a\nb\nc"],
    [
      "The apply failed; partial changes were undone: Backup missing.",
      "A aplicação falhou; alterações parciais foram desfeitas: Backup ausente.",
    ],
  ])("translates %j", (message, expected) => {
    expect(pt.translateHostMessage(message)).toBe(expected);
  });

  it.each([
    "Invalid address",
    "Invalid  address.",
    "Invalid address.\n",
    "The address answered HTTP .",
    "Command apply_exports not found",
    "invalid args `archivePath` for command `preview_export`: missing field",
  ])("leaves %j in English", (message) => {
    expect(pt.translateHostMessage(message)).toBe(message);
  });

  it("does nothing in English, even for a key", () => {
    expect(en.translateHostMessage("Invalid address.")).toBe("Invalid address.");
    expect(en.translateHostMessage("The OpenAI API answered HTTP 429.")).toBe("The OpenAI API answered HTTP 429.");
  });

  // Every pattern of the host table, with values that hold full stops, the separators of
  // the installer's sentences, line breaks and characters that regular expressions treat
  // as special. Only the last placeholder of a key may hold its own separators: before it,
  // the shortest division decides, as the worked example with two ". Error: " shows.
  const patterns = hostMessageTexts.filter(([key]) => placeholderNames(key).length > 0);
  const earlier = ["/tmp/a.b (1)/[x]*+?^$|\\", "line one\nline two.", "4{0}4", "a.b"];
  const last = "x. Error: y; recovery: z.\nEnd $1 {source} (.*)";

  it("holds thirty patterns", () => {
    expect(patterns).toHaveLength(30);
  });

  it.each(patterns)("round-trips %j", (key, portuguese) => {
    const names = placeholderNames(key);
    const values: Record<string, string> = {};
    names.forEach((name, i) => {
      values[name] ??= i === names.length - 1 ? last : earlier[i % earlier.length]!;
    });
    const message = fillPlaceholders(key, values);
    expect(pt.translateHostMessage(message)).toBe(fillPlaceholders(portuguese, values));
  });
});

describe("pattern matcher", () => {
  it.each([
    ["a.b {x}", "a.b 1", true],
    ["a.b {x}", "aXb 1", false],
    ["({x}) [y]", "(1) [y]", true],
    ["{x}$ ^{y}", "1$ ^2", true],
    ["cost {x} {y", "cost 5 {y", true],
    ["{x}.", "\n.", true],
    ["{x}.", ".", false],
    ["{x}: {y}", "a: b: c", true],
  ] as const)("%j against %j", (key, message, matches) => {
    expect(compilePattern(key).test(message)).toBe(matches);
  });

  it("divides shortest first from the left", () => {
    expect(compilePattern("{a}: {b}").exec("a: b: c")?.slice(1)).toEqual(["a", "b: c"]);
    expect(compilePattern("{a}, {b}, {c}").exec("1, 2, 3, 4")?.slice(1)).toEqual(["1", "2", "3, 4"]);
  });
});
