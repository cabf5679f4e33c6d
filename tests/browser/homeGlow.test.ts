import { describe, expect, it } from "vitest";
import { openLibrary } from "../support/libraryPage";

// The start cards' glows at the window's 1000 × 650 minimum, where the cards stack: a glow is
// drawn on a layer of its card's own rounded shape. A blurred disc escaped the rounded clip
// and was cut by its own box instead, which showed as hard straight edges.

describe("the home view's start cards at the minimum window size", () => {
  it("keep each glow on a layer inside its rounded card, without a blur", async () => {
    const opened = await openLibrary({}, { width: 1000, height: 650 });
    const cards = await opened.page.locator(".home-cards > button").evaluateAll((buttons) =>
      buttons.map((button) => {
        const card = getComputedStyle(button);
        const glow = getComputedStyle(button, "::before");
        const box = button.getBoundingClientRect();
        return {
          stacked: Math.round(box.width) > 900,
          filter: glow.filter,
          inset: [glow.top, glow.right, glow.bottom, glow.left].join(" "),
          rounded: glow.borderTopLeftRadius === card.borderTopLeftRadius && glow.borderBottomRightRadius === card.borderBottomRightRadius,
          clips: card.overflow,
        };
      }),
    );
    expect(cards).toHaveLength(4);
    for (const card of cards)
      expect(card).toEqual({ stacked: true, filter: "none", inset: "0px 0px 0px 0px", rounded: true, clips: "hidden" });
    await opened.close();
  });
});
