// The scene document model: store formats and profiles, the screenshot project record with its
// constructors and screen functions, validation, the conversion of older projects and loading.
export * from "./formats";
export * from "./project";
export * from "./screens";
export * from "./validate";
export * from "./migrate";
export * from "./load";
export * from "./editable";
