// The design generator: colour science, palettes and harmonies, the theme catalogue, layer
// constructors, compositions and layouts, and the document generator.
export * from "./colorScience";
export * from "./palettes";
export * from "./copySets";
export * from "./themes";
export * from "./layers";
export * from "./placement";
export * from "./compositions";
export * from "./layouts";
export * from "./generate";
export * from "./recolor";
