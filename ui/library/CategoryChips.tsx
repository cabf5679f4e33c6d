import { translate } from "../foundation/i18n";

export interface CategoryChipsProps {
  items: readonly (readonly [string, string])[];
  value: string;
  onChange: (id: string) => void;
}

// The category filter of a template gallery: "All" (the empty id), then the given categories.
export function CategoryChips({ items, value, onChange }: CategoryChipsProps) {
  const chips: (readonly [string, string])[] = [["", translate("All")], ...items];
  return (
    <div className="tpl-chips" role="group" aria-label={translate("Category")}>
      {chips.map(([id, label]) => (
        <button
          key={id}
          type="button"
          className={id === value ? "active" : undefined}
          aria-pressed={id === value}
          onClick={() => onChange(id)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
