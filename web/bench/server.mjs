// The site served by the project's own server (web/serve.mjs) on a free
// port of 127.0.0.1, with two additions the benchmark needs: pages held in
// memory (the floor) served beside the site with the same headers, and a
// count of the bytes sent for each request, headers included.

import http from "node:http";

import { createServer } from "../serve.mjs";

// Whatever sits on the socket between a request's arrival and its
// response's end is that response: Chromium does not pipeline, so requests
// on one connection follow each other.
function countResponse(request, response, onSent) {
  const socket = request.socket;
  const before = socket.bytesWritten;
  response.on("finish", () => onSent(request.url, socket.bytesWritten - before));
}

// pages: a Map from a request path ("/floor.html") to an HTML text.
export async function serveCounted(siteDir, pages) {
  const siteHandler = createServer(siteDir).listeners("request")[0];
  let sent = null;  // [url, bytes] while counting
  let active = 0;
  let lastActivity = Date.now();
  const server = http.createServer((request, response) => {
    ++active;
    lastActivity = Date.now();
    response.on("close", () => {
      --active;
      lastActivity = Date.now();
    });
    if (sent) countResponse(request, response, (url, bytes) => sent && sent.push([url, bytes]));
    const page = pages.get(new URL(request.url, "http://localhost").pathname);
    if (page === undefined) return siteHandler(request, response);
    const body = Buffer.from(page, "utf8");
    response.writeHead(200, {
      "Content-Type": "text/html; charset=utf-8",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    pages,
    url: `http://127.0.0.1:${server.address().port}/`,
    startCounting() { sent = []; },
    // The requests counted since startCounting(), once nothing has been
    // asked for during `quietMs` (a service worker may still be filling
    // its cache after the page is ready), or after `limitMs` at most.
    async stopCounting({ quietMs = 1500, limitMs = 15000 } = {}) {
      const end = Date.now() + limitMs;
      while (Date.now() < end && (active > 0 || Date.now() - lastActivity < quietMs))
        await new Promise((resolve) => setTimeout(resolve, 100));
      const result = sent;
      sent = null;
      return result;
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
