// The site served as web/serve.mjs serves it, except that the page
// (index.html, also as the folder's index) starts with a script the test
// sets: classic WebDriver cannot run a script before the page's own, so
// for WebKit the fake clock and the other test scripts come with the page
// itself. The page is sent uncached; every other file is the server's.

import { readFile } from "node:fs/promises";
import http from "node:http";
import path from "node:path";

import { createServer } from "../../web/serve.mjs";

// One inline script calling each [function, ...arguments] in turn, with
// the arguments as JSON.
export function preludeSource(calls) {
  const source = calls.map(([fn, ...args]) =>
    `(${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(", ")});`).join("\n");
  if (/<\/script/i.test(source)) throw new Error("a prelude cannot hold </script");
  return source;
}

// The page with the prelude as the first element of its head.
export function withPrelude(html, source) {
  let found = false;
  const result = html.replace(/<head(\s[^>]*)?>/i, (tag) => {
    found = true;
    return `${tag}\n<script>${source}</script>`;
  });
  if (!found) throw new Error("the page has no <head>");
  return result;
}

// Serves `siteDir` on a free port of 127.0.0.1: { url, setPrelude(source),
// close() }. Without a prelude the page goes out as it is.
export async function servePreluded(siteDir) {
  const root = path.resolve(siteDir);
  const files = createServer(root).listeners("request")[0];
  let prelude = "";
  const server = http.createServer(async (request, response) => {
    const { pathname } = new URL(request.url, "http://localhost");
    if (request.method !== "GET" || (pathname !== "/" && pathname !== "/index.html"))
      return files(request, response);
    let html;
    try {
      html = await readFile(path.join(root, "index.html"), "utf8");
    } catch {
      response.writeHead(500, { "Content-Type": "text/plain; charset=utf-8" });
      return response.end("the site has no index.html\n");
    }
    const body = Buffer.from(prelude ? withPrelude(html, prelude) : html, "utf8");
    response.writeHead(200, {
      "Content-Type": "text/html; charset=utf-8",
      "Content-Length": body.length,
      "Cache-Control": "no-store",
      "X-Content-Type-Options": "nosniff",
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    setPrelude(source) { prelude = source; },
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}
