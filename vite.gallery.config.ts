import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

const page = (name: string) => fileURLToPath(new URL(`./ui/gallery/${name}`, import.meta.url));

// The scene gallery: a test-only page that renders given documents so that tests, benchmarks
// and people can look at them, and one page per feature that mounts it alone for the browser
// tests ("install.html", "icon.html", "assistant.html"). They are built into their own folder
// and never into the product.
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
    rollupOptions: {
      input: { index: page("index.html"), install: page("install.html"), icon: page("icon.html"), assistant: page("assistant.html") },
    },
  },
});
