import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("./ui/assets", import.meta.url));

// The product page: one HTML page, one module script and one style sheet. Nothing is split
// and nothing is inlined, because the page runs under a policy that refuses inline scripts
// and data: fonts. The gallery (a test-only page) is built by a second configuration.
export default defineConfig({
  root,
  base: "/",
  publicDir: fileURLToPath(new URL("./ui/assets/public", import.meta.url)),
  plugins: [react()],
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  build: {
    outDir: fileURLToPath(new URL("./dist", import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: fileURLToPath(new URL("./ui/assets/index.html", import.meta.url)),
      output: {
        inlineDynamicImports: true,
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css")) ? "assets/index-[hash][extname]" : "assets/[name]-[hash][extname]",
      },
    },
  },
});
