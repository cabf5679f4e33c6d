import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { storeFormats } from "../../document/formats";
import { SAMPLE, setOf, storeProject, UPLOAD } from "../../../tests/support/storeProjects";
import { ExportDialog, type ExportDialogProps } from "./ExportDialog";

const nothing = () => undefined;

function markup(overrides: Partial<ExportDialogProps> = {}): string {
  const project = storeProject({
    format: "android-phone",
    locales: ["en-US", "pt-BR"],
    sets: { "android-phone": setOf([UPLOAD, SAMPLE, "", UPLOAD]) },
  });
  const props: ExportDialogProps = {
    project,
    mode: "set",
    doc: project.profiles["android-phone"]!,
    slide: 0,
    format: storeFormats["android-phone"]!,
    fileFormat: "png",
    onFileFormat: nothing,
    exporting: false,
    onExporting: nothing,
    onNotice: nothing,
    lastWriteFailed: () => false,
    onClose: nothing,
    ...overrides,
  };
  return renderToStaticMarkup(<ExportDialog {...props} />);
}

const text = (html: string) => html.replace(/<[^>]+>/g, "|").replace(/\|+/g, "|");

describe("ExportDialog", () => {
  it("lists the sets as the package sees them, then the banner with the languages", () => {
    const lines = [...markup().matchAll(/<li class="(\w+)">(.*?)<\/li>/g)].map(([, kind, inner]) => `${kind} ${text(inner!)}`);
    expect(lines).toEqual([
      "miss |Android phone| · 1080 × 1920|4 slides · sample screen on 2, 3|",
      "miss |Android tablet| · 1080 × 1920|not created yet|",
      "ok |Banner| · 1024 × 500|2 language(s)|",
    ]);
  });

  it("marks the chosen file format and disables the package button while exporting", () => {
    const html = markup({ fileFormat: "jpg", exporting: true });
    expect(html).toContain('<button type="button" class="on" aria-pressed="true">JPG</button>');
    expect(html).toContain('<button type="button" class="vq-btn white" disabled="">Exporting…</button>');
    expect(html).toMatch(/role="dialog" aria-modal="true" aria-labelledby="vq-export-title"/);
  });
});
