import { useEffect, useRef, type RefObject } from "react";

// The keyboard of a modal layer, the same for every dialog: Escape closes it as its close or
// cancel button would, it takes the focus when it opens (its first field, else the button
// its caller names as the main one, else its submit button, else its first control), Tab and Shift+Tab stay inside it, and
// the focus goes back to what had it before once the layer closes. Only the latest open
// modal answers the keys, so a layer opened over another one closes first.

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  'input:not([disabled]):not([type="hidden"])',
  "select:not([disabled])",
  "textarea:not([disabled])",
  '[tabindex]:not([tabindex="-1"])',
].join(", ");

const FIELD =
  'input:not([disabled]):not([type="hidden"]):not([type="checkbox"]):not([type="radio"]), select:not([disabled]), textarea:not([disabled])';

const open: symbol[] = [];

function shown(element: HTMLElement): boolean {
  return element.getClientRects().length > 0;
}

/** The controls of a modal that Tab visits, in document order. */
export function focusableIn(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((element) => element.tabIndex >= 0 && shown(element));
}

/**
 * Where a modal puts the focus when it opens: its first field, else its main button (the
 * selector `main`, else a submit button), else its first control.
 */
export function initialFocusIn(container: HTMLElement, main = 'button[type="submit"]'): HTMLElement | null {
  const field = [...container.querySelectorAll<HTMLElement>(FIELD)].find(shown);
  if (field) return field;
  const button = [...container.querySelectorAll<HTMLElement>(main)].find((element) => !element.matches(":disabled") && shown(element));
  return button ?? focusableIn(container)[0] ?? null;
}

export interface ModalOptions {
  /** Whether the layer is a modal now (the default); a layer may be one only in narrow windows. */
  enabled?: boolean;
  /** The selector of the main button, which takes the focus when the layer has no field. */
  main?: string;
}

/**
 * Makes the element of the returned ref a modal. `onClose` is what the layer's close or cancel
 * button does; it is read when Escape is pressed, so a new function on every render is fine.
 */
export function useModal<T extends HTMLElement>(onClose: () => void, options: ModalOptions = {}): RefObject<T | null> {
  const { enabled = true, main } = options;
  const ref = useRef<T>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    const container = ref.current;
    if (!enabled || !container) return;
    const token = Symbol("modal");
    open.push(token);
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!container.contains(document.activeElement)) initialFocusIn(container, main)?.focus();

    const onKey = (event: KeyboardEvent) => {
      if (open[open.length - 1] !== token || event.defaultPrevented) return;
      if (event.key === "Escape") {
        // Taken before anything below sees it: an editor behind the layer would clear its
        // selection on the same key.
        event.preventDefault();
        event.stopPropagation();
        close.current();
        return;
      }
      if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
      const controls = focusableIn(container);
      const first = controls[0];
      const last = controls[controls.length - 1];
      const active = document.activeElement;
      if (!first || !last) {
        event.preventDefault();
        return;
      }
      if (!(active instanceof Node) || !container.contains(active)) {
        event.preventDefault();
        (event.shiftKey ? last : first).focus();
      } else if (!event.shiftKey && active === last) {
        event.preventDefault();
        first.focus();
      } else if (event.shiftKey && active === first) {
        event.preventDefault();
        last.focus();
      }
    };
    document.addEventListener("keydown", onKey, true);

    return () => {
      document.removeEventListener("keydown", onKey, true);
      const index = open.indexOf(token);
      if (index >= 0) open.splice(index, 1);
      // The opener may have gone with the change that closed the layer (a deleted project's
      // card); the focus then stays where the page puts it.
      if (opener?.isConnected && (container.contains(document.activeElement) || document.activeElement === document.body)) {
        opener.focus();
      }
    };
  }, [enabled, main]);

  return ref;
}

/** True when a key press happened inside an open modal layer, which keeps its keys to itself. */
export function isInsideModal(target: unknown): boolean {
  const element = target as { closest?: (selector: string) => unknown } | null;
  return !!element && typeof element.closest === "function" && !!element.closest('[aria-modal="true"]');
}
