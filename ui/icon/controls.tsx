import type { ChangeEvent, ReactNode } from "react";
import { shownColor } from "../foundation/kit";

// The small controls of the icon editor's column, in its own `icon-` classes.

/** A row of tabs; the current one is marked active and pressed. */
export function IconTabs<V extends string>(props: {
  label: string;
  value: unknown;
  options: ReadonlyArray<readonly [V, string]>;
  onChange: (value: V) => void;
}) {
  return (
    <div className="icon-source-tabs" role="group" aria-label={props.label}>
      {props.options.map(([value, caption]) => (
        <button
          key={value}
          type="button"
          className={props.value === value ? "active" : undefined}
          aria-pressed={props.value === value}
          onClick={() => props.onChange(value)}
        >
          {caption}
        </button>
      ))}
    </div>
  );
}

/** The number a slider shows: the field when it is a finite number, 0 when absent or unreadable. */
export function sliderValue(value: unknown): number {
  const number = typeof value === "number" ? value : Number(value ?? 0);
  return Number.isFinite(number) ? number : 0;
}

export function IconSlider(props: {
  label: string;
  value: unknown;
  min: number;
  max: number;
  unit?: string;
  onChange: (value: number) => void;
}) {
  const value = sliderValue(props.value);
  return (
    <label className="icon-range">
      <span>
        <span>{props.label}</span>
        <output>
          {value}
          {props.unit ?? "%"}
        </output>
      </span>
      <input
        type="range"
        min={props.min}
        max={props.max}
        step={1}
        value={value}
        onChange={(event: ChangeEvent<HTMLInputElement>) => props.onChange(Number(event.target.value))}
      />
    </label>
  );
}

export function IconColor(props: { label: string; value: unknown; onChange: (color: string) => void }) {
  return (
    <label className="icon-color">
      <span>{props.label}</span>
      <input
        type="color"
        value={shownColor(typeof props.value === "string" ? props.value : null)}
        onChange={(event: ChangeEvent<HTMLInputElement>) => props.onChange(event.target.value)}
      />
    </label>
  );
}

export function IconField(props: { label: string; children: ReactNode }) {
  return (
    <label className="icon-field">
      <span>{props.label}</span>
      {props.children}
    </label>
  );
}

/**
 * The options of a menu as value, caption and whether it is only shown: the given values, and
 * before them the current value when it is none of them, shown but not choosable, so that the
 * menu never claims a value the record does not hold.
 */
export function menuOptions(
  values: readonly (string | number)[],
  current: unknown,
  caption: (value: string) => string,
): Array<[string, string, boolean]> {
  const rows: Array<[string, string, boolean]> = values.map((value) => [String(value), caption(String(value)), false]);
  if (!values.some((value) => String(value) === String(current))) rows.unshift([String(current), caption(String(current)), true]);
  return rows;
}

export function IconSelect(props: {
  label: string;
  value: unknown;
  values: readonly (string | number)[];
  caption: (value: string) => string;
  onChange: (value: string) => void;
}) {
  return (
    <IconField label={props.label}>
      <select value={String(props.value)} onChange={(event: ChangeEvent<HTMLSelectElement>) => props.onChange(event.target.value)}>
        {menuOptions(props.values, props.value, props.caption).map(([value, caption, shownOnly]) => (
          <option key={value} value={value} disabled={shownOnly}>
            {caption}
          </option>
        ))}
      </select>
    </IconField>
  );
}
