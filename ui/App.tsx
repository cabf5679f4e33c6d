import { useEffect } from "react";

// The root view. The library and the editors mount here as they arrive; for now it shows
// that the interface started.
export function App() {
  useEffect(() => {
    document.documentElement.dataset.mounted = "true";
    window.dispatchEvent(new Event("quillary:mounted"));
  }, []);
  return (
    <main className="app-root">
      <h1>Quillary</h1>
    </main>
  );
}
