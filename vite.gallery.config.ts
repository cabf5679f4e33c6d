import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

// The scene gallery and the editors' test page: test-only pages that render given documents and
// mount editors so that tests, benchmarks and people can look at them. They are built into their
// own folder and never into the product. "install.html" shows the install panel alone.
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
      input: {
        index: fileURLToPath(new URL("./ui/gallery/index.html", import.meta.url)),
        install: fileURLToPath(new URL("./ui/gallery/install.html", import.meta.url)),
        editors: fileURLToPath(new URL("./ui/gallery/editors.html", import.meta.url)),
      },
    },
  },
});
