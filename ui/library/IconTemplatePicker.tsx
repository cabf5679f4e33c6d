import { useState } from "react";
import { translate } from "../foundation/i18n";
import { IconPreview, iconCategories, iconTemplates, type IconTemplate } from "../icon";
import { CategoryChips } from "./CategoryChips";
import { pageDrawQueue } from "../foundation/drawQueue";

const usedCategories = iconCategories.filter((category) => iconTemplates.some((template) => template.category === category));

// The gallery of ready-made icons; picking one hands it to the root view.
export function IconTemplatePicker({ onPick }: { onPick: (template: IconTemplate) => void }) {
  const [category, setCategory] = useState("");
  const shown = iconTemplates.filter((template) => category === "" || template.category === category);
  return (
    <>
      <header className="library-top">
        <div>
          <h1>{translate("Icon templates")}</h1>
          <p>{translate("{count} ready-made icons. Start from one and make it your own.", { count: iconTemplates.length })}</p>
        </div>
      </header>
      <CategoryChips items={usedCategories.map((name) => [name, name] as const)} value={category} onChange={setCategory} />
      <div className="tpl-grid">
        {shown.map((template) => (
          <button key={template.id} type="button" className="tpl-card" onClick={() => onPick(template)}>
            <div className="tpl-art">
              <IconPreview settings={template.settings} px={192} queue={pageDrawQueue()} />
            </div>
            <div className="tpl-meta">
              <strong>{template.name}</strong>
              <em>{template.category}</em>
            </div>
            <small>{template.note}</small>
          </button>
        ))}
      </div>
    </>
  );
}
