import type { InPage } from "./inPage";

// Whether the interface's texts fit where they are shown, checked in the page as it stands:
// the same probe in any engine (see inPage.ts). It looks at every text node that is laid out,
// every select's shown option and every empty field's placeholder, and reports
//  - "clipped": text reaching past an ancestor that cuts it off (overflow hidden or clip, paint
//    containment, a container that would have to be scrolled sideways to read it, the window);
//  - "ellipsis": text shortened with an ellipsis whose full text no title shows on hover;
//  - "spills": text standing out of the button, field or card it belongs to;
//  - "overlaps": text drawn over another text or a control of the same layer;
//  - "cut option" and "cut placeholder": a select or a field too narrow for its own text;
//  - "wrapped": a row that must keep to one line taking two.
// Text scrolled out of view in a container that scrolls up and down is not cut off; nor is text
// in a container that scrolls sideways by design (`scrollers`, such as a strip of slides).
// A one-line row (`oneLine`) leaves out whole the items that do not fit on its line.

export interface TextFitFinding {
  view: string;
  kind: "clipped" | "ellipsis" | "spills" | "overlaps" | "cut option" | "cut placeholder" | "wrapped";
  /** The element holding the text, as a short selector path. */
  element: string;
  text: string;
  /** What does not fit, in CSS pixels. */
  detail: string;
}

export interface TextFitRequest {
  view: string;
  scrollers?: string[];
  oneLine?: string[];
}

export const textFitProbe: InPage<TextFitRequest, TextFitFinding[]> = async ({ view, scrollers = [], oneLine = [] }) => {
  // What the user sees: fonts in and the latest render painted.
  await document.fonts.ready;
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));

  // Slack for rounding: a text is out of its box only when it is out by more than this.
  const SLACK = 1.5;
  const findings: TextFitFinding[] = [];
  const seen = new Set<string>();
  const styles = new Map<Element, CSSStyleDeclaration>();
  const style = (el: Element) => {
    let found = styles.get(el);
    if (!found) styles.set(el, (found = getComputedStyle(el)));
    return found;
  };
  const squash = (text: string) => text.replace(/\s+/g, " ").trim();
  const matchesAny = (el: Element, selectors: string[]) => selectors.some((selector) => el.matches(selector));

  const describe = (el: Element) => {
    const parts: string[] = [];
    for (let at: Element | null = el; at && at !== document.body && parts.length < 4; at = at.parentElement) {
      const classes = [...at.classList]
        .slice(0, 3)
        .map((name) => "." + name)
        .join("");
      parts.unshift(at.tagName.toLowerCase() + (at.id ? "#" + at.id : "") + classes);
    }
    return parts.join(" > ");
  };
  const report = (kind: TextFitFinding["kind"], el: Element, text: string, detail: string) => {
    const element = describe(el);
    const key = `${kind}|${element}|${text}`;
    if (seen.has(key)) return;
    seen.add(key);
    findings.push({ view, kind, element, text: squash(text).slice(0, 120), detail });
  };

  type Box = { left: number; top: number; right: number; bottom: number };
  const windowBox: Box = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  // The padding box: what an ancestor that clips leaves visible (scroll bars excluded).
  const paddingBox = (el: Element): Box => {
    const rect = el.getBoundingClientRect();
    const left = rect.left + el.clientLeft;
    const top = rect.top + el.clientTop;
    return { left, top, right: left + el.clientWidth, bottom: top + el.clientHeight };
  };
  const union = (rects: Box[]): Box => ({
    left: Math.min(...rects.map((r) => r.left)),
    top: Math.min(...rects.map((r) => r.top)),
    right: Math.max(...rects.map((r) => r.right)),
    bottom: Math.max(...rects.map((r) => r.bottom)),
  });
  const intersect = (a: Box, b: Box): Box => ({
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  });
  const empty = (box: Box) => box.right - box.left <= 0.5 || box.bottom - box.top <= 0.5;
  const outBy = (inner: Box, outer: Box) => ({
    x: Math.max(outer.left - inner.left, inner.right - outer.right, 0),
    y: Math.max(outer.top - inner.top, inner.bottom - outer.bottom, 0),
  });

  const clipsPaint = (cs: CSSStyleDeclaration) => /paint|strict|content/.test(cs.contain);
  const hides = (value: string) => value === "hidden" || value === "clip";
  const scrolls = (value: string) => value === "auto" || value === "scroll";
  const inline = (cs: CSSStyleDeclaration) => cs.display === "inline" || cs.display === "contents";
  const clips = (cs: CSSStyleDeclaration) => cs.overflowX !== "visible" || cs.overflowY !== "visible" || clipsPaint(cs);
  // The ancestor that positions an absolutely placed element, which is the next one able to clip it.
  const containingBlock = (el: Element): Element | null => {
    for (let at = el.parentElement; at; at = at.parentElement) {
      const cs = style(at);
      if (cs.position !== "static" || cs.transform !== "none" || cs.filter !== "none" || clipsPaint(cs)) return at;
    }
    return null;
  };
  // The next ancestor able to clip `el`: fixed elements escape all, absolute ones all but their
  // containing block's.
  const clipParent = (el: Element): Element | null => {
    const position = style(el).position;
    if (position === "fixed") return null;
    if (position === "absolute") return containingBlock(el);
    return el.parentElement;
  };
  // What of an element's content is visible: its own box when it clips, within its ancestors'.
  const visibleAreas = new Map<Element, Box>();
  const visibleArea = (el: Element): Box => {
    let area = visibleAreas.get(el);
    if (area) return area;
    const parent = clipParent(el);
    area = parent ? visibleArea(parent) : windowBox;
    const cs = style(el);
    if (clips(cs)) {
      const box = paddingBox(el);
      area = intersect(area, {
        left: cs.overflowX === "visible" && !clipsPaint(cs) ? -Infinity : box.left,
        right: cs.overflowX === "visible" && !clipsPaint(cs) ? Infinity : box.right,
        top: cs.overflowY === "visible" && !clipsPaint(cs) ? -Infinity : box.top,
        bottom: cs.overflowY === "visible" && !clipsPaint(cs) ? Infinity : box.bottom,
      });
    }
    visibleAreas.set(el, area);
    return area;
  };
  // The layer a text belongs to: its nearest positioned-out ancestor (a menu, a dialog, a
  // floating bar), or the page. Texts of different layers stack on purpose.
  const layers = new Map<Element, Element>();
  const layerOf = (el: Element): Element => {
    let layer = layers.get(el);
    if (layer) return layer;
    const position = style(el).position;
    if (position === "absolute" || position === "fixed" || position === "sticky" || !el.parentElement) layer = el;
    else layer = layerOf(el.parentElement);
    layers.set(el, layer);
    return layer;
  };
  const transparent = (colour: string) => colour === "transparent" || /rgba\(.*,\s*0\)$/.test(colour);
  const hasVisibleBox = (el: Element, cs: CSSStyleDeclaration) =>
    el.tagName === "BUTTON" ||
    !transparent(cs.backgroundColor) ||
    cs.backgroundImage !== "none" ||
    (["top", "right", "bottom", "left"].some((side) => parseFloat(cs.getPropertyValue(`border-${side}-width`)) > 0) &&
      !transparent(cs.borderTopColor));
  // Laid out and painted: not hidden, nor inside a closed details or another skipped subtree. An
  // element shown only on hover (at opacity 0 until then) counts as shown.
  const shown = (el: Element) => el.checkVisibility({ visibilityProperty: true });
  const titleShows = (el: Element, text: string) => {
    const title = el.closest("[title]")?.getAttribute("title") ?? "";
    return squash(title).includes(squash(text));
  };

  // Walks from the text's element to the window, checking each ancestor that cuts off what
  // leaves its box; a container that scrolls in an axis ends the walk in that axis.
  const checkClipping = (host: Element, whole: Box, text: string) => {
    let checkX = true;
    let checkY = true;
    let at: Element | null = host;
    while (at && (checkX || checkY)) {
      const cs = style(at);
      const box = paddingBox(at);
      const scroller = matchesAny(at, scrollers);
      const paint = clipsPaint(cs);
      const clipX = checkX && (hides(cs.overflowX) || paint || (scrolls(cs.overflowX) && !scroller));
      const clipY = checkY && (hides(cs.overflowY) || (paint && !scrolls(cs.overflowY)));
      const out = outBy(whole, box);
      if ((clipX && out.x > SLACK) || (clipY && out.y > SLACK)) {
        // An item a one-line row leaves out is out whole.
        if (matchesAny(at, oneLine) && empty(intersect(whole, box))) return;
        if (at === host && cs.textOverflow === "ellipsis") {
          if (!titleShows(host, text)) report("ellipsis", host, text, `shortened by ${Math.round(out.x)}px, no title with the full text`);
        } else {
          const axis = clipX && out.x > SLACK ? `${Math.round(out.x)}px sideways` : `${Math.round(out.y)}px up or down`;
          report("clipped", host, text, `cut off by ${describe(at)} (${axis})`);
        }
        return;
      }
      if (scroller || scrolls(cs.overflowX)) checkX = false;
      if (scrolls(cs.overflowY)) checkY = false;
      at = clipParent(at);
    }
    const out = outBy(whole, windowBox);
    if ((checkX && out.x > SLACK) || (checkY && out.y > SLACK)) report("clipped", host, text, "out of the window");
  };

  // Every laid-out text, by the element that holds it.
  interface Piece {
    el: Element;
    text: string;
    rects: Box[];
    layer: Element;
  }
  const pieces: Piece[] = [];
  const skipped = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "OPTION", "OPTGROUP", "SELECT", "TEXTAREA", "TITLE"]);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent ?? "";
    const el = node.parentElement;
    if (!el || squash(text) === "" || skipped.has(el.tagName) || el.closest("svg") || !shown(el)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const rects = [...range.getClientRects()].filter((rect) => rect.width > 0 && rect.height > 0);
    if (rects.length > 0) pieces.push({ el, text, rects, layer: layerOf(el) });
  }

  for (const { el, text, rects } of pieces) {
    const cs = style(el);
    // Text shortened by its element's own ellipsis.
    if (cs.textOverflow === "ellipsis" && hides(cs.overflowX) && el.scrollWidth > el.clientWidth + 1 && !titleShows(el, text))
      report("ellipsis", el, text, `${el.scrollWidth}px of text in ${el.clientWidth}px, no title with the full text`);
    const whole = union(rects);
    checkClipping(el, whole, text);
    // The box the text belongs to: its element, or for an inline one the block around it.
    let box: Element = el;
    while (inline(style(box)) && box.parentElement) box = box.parentElement;
    const boxStyle = style(box);
    // A box that clips or scrolls was checked above.
    if (!clips(boxStyle) && hasVisibleBox(box, boxStyle)) {
      const out = outBy(whole, box.getBoundingClientRect());
      if (out.x > SLACK || out.y > SLACK) report("spills", el, text, `${Math.round(Math.max(out.x, out.y))}px out of ${describe(box)}`);
    }
  }

  // One-line rows: the items shown share one line.
  for (const row of document.querySelectorAll(oneLine.join(",") || ":not(*)")) {
    const box = paddingBox(row);
    const shown = [...row.children].map((child) => child.getBoundingClientRect()).filter((rect) => !empty(intersect(rect, box)));
    const tops = shown.map((rect) => rect.top);
    if (tops.length > 1 && Math.max(...tops) - Math.min(...tops) > SLACK)
      report("wrapped", row, row.textContent ?? "", `${Math.round(box.bottom - box.top)}px tall over ${shown.length} items`);
  }

  // Texts over texts and controls of the same layer, as far as each is visible. Only the middle
  // band of a line counts, so that the lines of one paragraph, whose glyph boxes touch, never meet.
  interface Band extends Box {
    piece: Piece | null;
    el: Element;
    layer: Element;
  }
  const bands: Band[] = [];
  for (const piece of pieces) {
    const area = visibleArea(piece.el);
    for (const rect of piece.rects) {
      const trim = (rect.bottom - rect.top) / 4;
      const band = intersect({ left: rect.left + 1, right: rect.right - 1, top: rect.top + trim, bottom: rect.bottom - trim }, area);
      if (!empty(band)) bands.push({ ...band, piece, el: piece.el, layer: piece.layer });
    }
  }
  for (const el of document.querySelectorAll("input:not([type=hidden]), select, textarea, img, canvas, button svg")) {
    if (!shown(el)) continue;
    const band = intersect(el.getBoundingClientRect(), visibleArea(el.parentElement ?? el));
    if (!empty(band)) bands.push({ ...band, piece: null, el, layer: layerOf(el) });
  }
  bands.sort((a, b) => a.top - b.top);
  for (let i = 0; i < bands.length; i++) {
    const a = bands[i]!;
    for (let j = i + 1; j < bands.length && bands[j]!.top < a.bottom - 0.5; j++) {
      const b = bands[j]!;
      if (a.layer !== b.layer || (!a.piece && !b.piece) || a.el.contains(b.el) || b.el.contains(a.el)) continue;
      if (Math.min(a.right, b.right) - Math.max(a.left, b.left) <= 0.5) continue;
      const [text, other] = a.piece ? [a, b] : [b, a];
      const over = other.piece ? `"${squash(other.piece.text).slice(0, 60)}" of ${describe(other.el)}` : describe(other.el);
      report("overlaps", text.el, text.piece!.text, `over ${over}`);
    }
  }

  // A select shows its chosen option in its own box: a copy holding that option alone, free to
  // take its natural width, tells the width the option needs.
  for (const select of document.querySelectorAll("select")) {
    if (!shown(select) || select.selectedIndex < 0) continue;
    const copy = select.cloneNode(false) as HTMLSelectElement;
    const option = select.options[select.selectedIndex]!;
    copy.append(new Option(option.text, option.value, true, true));
    copy.style.cssText = "position:absolute;visibility:hidden;width:auto;min-width:0;max-width:none;flex:none;left:0;top:0";
    select.after(copy);
    const needed = copy.getBoundingClientRect().width;
    copy.remove();
    const has = select.getBoundingClientRect().width;
    if (needed > has + SLACK) report("cut option", select, option.text, `needs ${Math.round(needed)}px, has ${Math.round(has)}px`);
  }

  // A placeholder is drawn in the field's content box, on one line.
  const measure = document.createElement("canvas").getContext("2d")!;
  for (const field of document.querySelectorAll<HTMLInputElement>("input[placeholder]")) {
    if (field.value !== "" || field.placeholder === "" || !shown(field)) continue;
    const cs = style(field);
    measure.font = `${cs.fontStyle} ${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
    const needed = measure.measureText(field.placeholder).width;
    const has = field.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
    if (needed > has + SLACK)
      report("cut placeholder", field, field.placeholder, `needs ${Math.round(needed)}px, has ${Math.round(has)}px`);
  }
  return findings;
};
