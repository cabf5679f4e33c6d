import { memo, type ChangeEvent, type ReactNode } from "react";
import { iconPath } from "./icons";

// Stateless controls of the editors' panels and tool bars. Each shows what its owner passes
// and reports the user's action through a callback; the owner stores the value and renders
// again. They translate nothing: owners pass texts already in the interface language.

// An icon depends on its name and size alone: a tool bar's render leaves its icons as they are.
export const Icon = memo(function Icon({ name, size = 18 }: { name: string; size?: number }) {
  return (
    <svg
      className="vq-icon"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d={iconPath(name)} />
    </svg>
  );
});

export function PanelHead({ title, note }: { title: string; note?: string }) {
  return (
    <div className="vq-panel-head">
      <h3>{title}</h3>
      {note ? <span>{note}</span> : null}
    </div>
  );
}

export function Section({ label, children }: { label?: string; children?: ReactNode }) {
  return (
    <section className="vq-sec">
      {label ? (
        <div className="vq-lbl">
          <span>{label}</span>
        </div>
      ) : null}
      {children}
    </section>
  );
}

export function EmptyNote({ children }: { children?: ReactNode }) {
  return (
    <div className="vq-empty">
      <Icon name="info" size={16} />
      <span>{children}</span>
    </div>
  );
}

/**
 * The value text of a slider without a formatter: rounded to two decimals with halves going
 * up, in shortest decimal form, without a sign on zero, then the unit.
 */
export function formatSliderValue(value: number, unit = ""): string {
  const rounded = Math.round(value * 100) / 100;
  // String() writes the shortest form (3, 0.5); adding zero turns a negative zero into zero.
  return String(rounded + 0) + unit;
}

export interface SliderProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  unit?: string;
  onChange: (value: number) => void;
  format?: (value: number) => string;
}

export function Slider({ label, value, min, max, step = 1, unit = "", onChange, format }: SliderProps) {
  return (
    <label className="vq-slider">
      <span>
        {label}
        <output>{format ? format(value) : formatSliderValue(value, unit)}</output>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(event: ChangeEvent<HTMLInputElement>) => onChange(Number(event.target.value))}
      />
    </label>
  );
}

const sixDigitColor = /^#[0-9a-fA-F]{6}$/;

/** The colour a colour field shows: the value when it is "#" and six hex digits, else grey. */
export function shownColor(value: string | null | undefined): string {
  return typeof value === "string" && sixDigitColor.test(value) ? value : "#888888";
}

export function ColorField({ label, value, onChange }: { label: string; value: string; onChange: (color: string) => void }) {
  const color = shownColor(value);
  return (
    <label className="vq-color">
      <span>{label}</span>
      <span className="vq-color-box">
        <input type="color" value={color} onChange={(event: ChangeEvent<HTMLInputElement>) => onChange(event.target.value)} />
        <code>{color.toUpperCase()}</code>
      </span>
    </label>
  );
}

export type SegmentValue = string | number | boolean;

export interface SegmentOption<V extends SegmentValue> {
  value: V;
  label: ReactNode;
  title?: string;
}

export interface SegmentedProps<V extends SegmentValue> {
  value: V | undefined;
  options: ReadonlyArray<SegmentOption<V>>;
  onChange: (value: V) => void;
  wrap?: boolean;
}

export function Segmented<V extends SegmentValue>({ value, options, onChange, wrap }: SegmentedProps<V>) {
  return (
    <div className={wrap ? "vq-seg wrap" : "vq-seg"} role="group">
      {options.map((option) => {
        // Strict equality: the flag false never selects the number 0 or the text "false".
        const on = option.value === value;
        return (
          <button
            key={`${typeof option.value}:${String(option.value)}`}
            type="button"
            className={on ? "on" : undefined}
            aria-pressed={on}
            title={option.title}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}

export function Toggle({ label, value, onChange }: { label: string; value: boolean; onChange: (value: boolean) => void }) {
  return (
    <label className="vq-toggle">
      <span>{label}</span>
      <input
        type="checkbox"
        role="switch"
        checked={value}
        onChange={(event: ChangeEvent<HTMLInputElement>) => onChange(event.target.checked)}
      />
      <i />
    </label>
  );
}

export interface TileProps {
  icon: string | ReactNode;
  label: string;
  on?: boolean;
  onClick: () => void;
}

export function Tile({ icon, label, on, onClick }: TileProps) {
  return (
    <button type="button" className={on ? "vq-tile on" : "vq-tile"} onClick={onClick}>
      {typeof icon === "string" ? <Icon name={icon} size={20} /> : icon}
      <span>{label}</span>
    </button>
  );
}
