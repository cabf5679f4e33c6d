import layout from "./packageLayout.json";

// Where the files of a store package and of the icon package sit inside the archive, and which
// language codes name a store language folder. The installer's preview (host/install/preview.cpp)
// reads the same table, so that what an export writes is what an install files into a project.
export const packageLayout = layout;

/** Whether the installer takes a folder of this name for a store language: 1 to `maxLength` of the table's characters. */
export function isStoreLocale(code: string): boolean {
  const { maxLength, characters } = layout.locale;
  return code.length >= 1 && code.length <= maxLength && [...code].every((c) => characters.includes(c));
}
