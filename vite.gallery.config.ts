import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";

const page = (name: string) => fileURLToPath(new URL(`./ui/gallery/${name}`, import.meta.url));

// Test-only pages, built into their own folder and never into the product: the scene gallery,
// which renders given documents so that tests, benchmarks and people can look at them, and the
// pages that mount one editor or panel alone (the editors' test page, the icon editor, the
// install panel, the assistant's wizard).
const pages = ["index", "editors", "icon", "install", "assistant"].filter((name) => existsSync(page(`${name}.html`)));

export default defineConfig({
  root: fileURLToPath(new URL("./ui/gallery", import.meta.url)),
  base: "/",
  publicDir: false,
  plugins: [react()],
  server: { host: "127.0.0.1", port: 1421, strictPort: true },
  build: {
    outDir: fileURLToPath(new URL("./dist-gallery", import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: { input: Object.fromEntries(pages.map((name) => [name, page(`${name}.html`)])) },
  },
});
