import { isValidElement, type ReactElement, type ReactNode } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it, vi } from "vitest";
import { iconPaths } from "./icons";
import { ColorField, EmptyNote, formatSliderValue, Icon, PanelHead, Section, Segmented, shownColor, Slider, Tile, Toggle } from "./kit";

type Props = { children?: ReactNode; [name: string]: unknown };

/** The host elements (by tag) of a rendered tree, for firing their handlers directly. */
function elements(node: ReactNode, tag: string): ReactElement<Props>[] {
  if (Array.isArray(node)) return node.flatMap((child) => elements(child, tag));
  if (!isValidElement<Props>(node)) return [];
  const own = node.type === tag ? [node] : [];
  return [...own, ...elements(node.props.children, tag)];
}

const fire = (element: ReactElement<Props>, handler: string, event?: unknown) =>
  (element.props[handler] as (event?: unknown) => void)(event);

describe("Icon", () => {
  it("holds 55 drawings, two pairs shared", () => {
    expect(Object.keys(iconPaths)).toHaveLength(55);
    expect(iconPaths.device).toBe(iconPaths.phone);
    expect(iconPaths.elements).toBe(iconPaths.star);
  });

  it.each([
    [{ name: "check" }, 18, "M5 12l5 5 9-10"],
    [{ name: "plus", size: 24 }, 24, "M12 5v14M5 12h14"],
    [{ name: "nonexistent", size: 32 }, 32, ""],
    [{ name: "constructor" }, 18, ""],
  ])("%j", (props, size, path) => {
    expect(renderToStaticMarkup(<Icon {...props} />)).toBe(
      `<svg class="vq-icon" width="${size}" height="${size}" viewBox="0 0 24 24" fill="none" stroke="currentColor" ` +
        `stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"><path d="${path}"></path></svg>`,
    );
  });
});

describe("heads, sections and notes", () => {
  it.each([
    [<PanelHead title="Themes" note="12 sets" />, '<div class="vq-panel-head"><h3>Themes</h3><span>12 sets</span></div>'],
    [<PanelHead title="Images" note="" />, '<div class="vq-panel-head"><h3>Images</h3></div>'],
    [<Section label="Font">x</Section>, '<section class="vq-sec"><div class="vq-lbl"><span>Font</span></div>x</section>'],
    [<Section label="">x</Section>, '<section class="vq-sec">x</section>'],
  ])("%#", (element, markup) => {
    expect(renderToStaticMarkup(element)).toBe(markup);
  });

  it("puts the info icon before the note", () => {
    const markup = renderToStaticMarkup(<EmptyNote>Hint</EmptyNote>);
    expect(markup).toMatch(
      /^<div class="vq-empty"><svg class="vq-icon" width="16" height="16"[^>]*><path d="M12 8h\.01[^"]*"><\/path><\/svg><span>Hint<\/span><\/div>$/,
    );
  });
});

describe("Slider", () => {
  it.each([
    [0.125, "", "0.13"],
    [-0.125, "", "-0.12"],
    [0.004, "", "0"],
    [-0.004, "", "0"],
    [1.005, "", "1"],
    [24, "px", "24px"],
    [3, "", "3"],
    [0.5, "%", "0.5%"],
    [-7.25, "°", "-7.25°"],
    [1200, "", "1200"],
  ])("shows %d with unit %j as %j", (value, unit, text) => {
    expect(formatSliderValue(value, unit)).toBe(text);
  });

  it("lays out label, value and range input, and reports the position as a number", () => {
    const onChange = vi.fn();
    const element = <Slider label="Blur" value={0.125} min={0} max={1} step={0.005} unit="px" onChange={onChange} />;
    expect(renderToStaticMarkup(element)).toBe(
      '<label class="vq-slider"><span>Blur<output>0.13px</output></span>' +
        '<input type="range" min="0" max="1" step="0.005" value="0.125"/></label>',
    );
    fire(elements(Slider(element.props), "input")[0]!, "onChange", { target: { value: "0.5" } });
    expect(onChange).toHaveBeenCalledWith(0.5);
  });

  it("shows only the formatter's text", () => {
    const markup = renderToStaticMarkup(
      <Slider label="Angle" value={2} min={0} max={4} unit="px" format={(v) => `${v * 90}°`} onChange={() => {}} />,
    );
    expect(markup).toContain("<output>180°</output>");
    expect(markup).toContain('step="1"');
  });
});

describe("ColorField", () => {
  it.each([
    ["#a1B2c3", "#a1B2c3"],
    ["#abc", "#888888"],
    ["red", "#888888"],
    ["rgba(0,0,0,0.5)", "#888888"],
    ["", "#888888"],
    [undefined, "#888888"],
    ["#12345g", "#888888"],
    ["#1234567", "#888888"],
    [" #123456", "#888888"],
  ])("%j shows %j", (value, shown) => {
    expect(shownColor(value)).toBe(shown);
  });

  it("shows the colour in the picker and its code in upper case, and reports the pick", () => {
    const onChange = vi.fn();
    const props = { label: "Title", value: "#a1B2c3", onChange };
    expect(renderToStaticMarkup(<ColorField {...props} />)).toBe(
      '<label class="vq-color"><span>Title</span><span class="vq-color-box">' +
        '<input type="color" value="#a1B2c3"/><code>#A1B2C3</code></span></label>',
    );
    fire(elements(ColorField(props), "input")[0]!, "onChange", { target: { value: "#ff0000" } });
    expect(onChange).toHaveBeenCalledWith("#ff0000");
  });
});

describe("Segmented", () => {
  const flags = [
    { value: false, label: "Off" },
    { value: true, label: "On", title: "Switch on" },
  ];

  it("marks the option equal by kind and value, and reports every click", () => {
    const onChange = vi.fn();
    const props = { value: true, options: flags, onChange, wrap: true };
    expect(renderToStaticMarkup(<Segmented {...props} />)).toBe(
      '<div class="vq-seg wrap" role="group"><button type="button" aria-pressed="false">Off</button>' +
        '<button type="button" class="on" aria-pressed="true" title="Switch on">On</button></div>',
    );
    const buttons = elements(Segmented(props), "button");
    fire(buttons[1]!, "onClick");
    fire(buttons[0]!, "onClick");
    expect(onChange.mock.calls).toEqual([[true], [false]]);
  });

  it.each([
    [
      0,
      [
        { value: false, label: "a" },
        { value: "0", label: "b" },
      ],
    ],
    [
      "x",
      [
        { value: 1, label: "a" },
        { value: 2, label: "b" },
      ],
    ],
  ] as const)("selects nothing for %j", (value, options) => {
    const markup = renderToStaticMarkup(<Segmented value={value as never} options={options as never} onChange={() => {}} />);
    expect(markup).not.toContain('class="on"');
    expect(markup).toMatch(/^<div class="vq-seg" role="group">/);
  });
});

describe("Toggle and Tile", () => {
  it("draws the switch after the checkbox and reports the new state", () => {
    const onChange = vi.fn();
    const props = { label: "Uppercase", value: true, onChange };
    expect(renderToStaticMarkup(<Toggle {...props} />)).toBe(
      '<label class="vq-toggle"><span>Uppercase</span><input type="checkbox" role="switch" checked=""/><i></i></label>',
    );
    fire(elements(Toggle(props), "input")[0]!, "onChange", { target: { checked: false } });
    expect(onChange).toHaveBeenCalledWith(false);
  });

  it.each([
    [
      { icon: "circle", label: "Circle", on: true },
      /^<button type="button" class="vq-tile on"><svg class="vq-icon" width="20" height="20"/,
    ],
    [{ icon: <span>Aa</span>, label: "Font" }, /^<button type="button" class="vq-tile"><span>Aa<\/span><span>Font<\/span><\/button>$/],
  ])("%#", (props, markup) => {
    const onClick = vi.fn();
    expect(renderToStaticMarkup(<Tile {...props} onClick={onClick} />)).toMatch(markup);
    fire(elements(Tile({ ...props, onClick }), "button")[0]!, "onClick");
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});
