// The engine's floor for the window benchmarks: a page that holds one text area and nothing else,
// served on loopback and shown in the product's own window (the same engine, window size and
// settings), which then goes back to the product's page.

import { createServer } from "node:http";
import { waitFor, type AppSession } from "../../tests/window/harness";

const PAGE = `<!doctype html><html><head><meta charset="utf-8"><title>Empty page</title></head>
<body><textarea rows="3"></textarea></body></html>`;

export interface EmptyPageServer {
  origin: string;
  close(): Promise<void>;
}

export async function serveEmptyPage(): Promise<EmptyPageServer> {
  const server = createServer((_, response) => response.writeHead(200, { "content-type": "text/html; charset=utf-8" }).end(PAGE));
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((done) => server.close(() => done())),
  };
}

/** Shows the empty page in the window and gives the product's own address, to come back to. */
export async function openEmptyPage(app: AppSession, origin: string): Promise<string> {
  const product = await app.execute<string>("return location.href");
  await app.navigate(`${origin}/`);
  await waitFor(app, "return document.querySelector('textarea') !== null && document.readyState === 'complete'");
  return product;
}

/** Loads the product's page again at `address`; it shows the home view on its stored records. */
export async function returnToProduct(app: AppSession, address: string): Promise<void> {
  await app.navigate(address);
  await waitFor(app, "return document.documentElement.dataset.mounted === 'true' && document.querySelector('.project-open') !== null");
}
