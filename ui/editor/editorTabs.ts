// The tool rail's entries of both scene editors, in order; each opens the side panel of its id.

export const editorTabs = [
  { id: "layouts", label: "Templates" },
  { id: "themes", label: "Themes" },
  { id: "palette", label: "Palette" },
  { id: "text", label: "Text" },
  { id: "background", label: "Background" },
  { id: "device", label: "Device" },
  { id: "elements", label: "Elements" },
  { id: "uploads", label: "Images" },
] as const;

export type PanelId = (typeof editorTabs)[number]["id"];
