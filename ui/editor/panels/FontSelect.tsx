// A choice of the design font families, itself drawn in the chosen one.

import "../editor.css";
import { fontFamilies } from "../../render/fonts";

export function FontSelect({ value, onChange }: { value: string; onChange: (family: string) => void }) {
  return (
    <select className="vq-field" value={value} style={{ fontFamily: `"${value}"` }} onChange={(event) => onChange(event.target.value)}>
      {fontFamilies.map((family) => (
        <option key={family.name} value={family.name}>
          {family.label}
        </option>
      ))}
    </select>
  );
}
