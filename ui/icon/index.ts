export { defaultIconSettings, iconSizesByPlatform, loadIconSettings, readProjectIcon, iconStorageKey } from "./settings";
export type { IconSettings, IconSource, IconBackground, IconPlatform, LoadedIcon } from "./settings";
export { iconGlyphs } from "./glyphs";
export type { IconGlyph, IconGlyphId } from "./glyphs";
export { iconCategories, iconTemplates, makeIconTemplate } from "./templates";
export type { IconTemplate } from "./templates";
export { roundedSquarePath, renderIcon, renderIconPng } from "./renderIcon";
export { IconPreview } from "./IconPreview";
export { IconEditor } from "./IconEditor";
