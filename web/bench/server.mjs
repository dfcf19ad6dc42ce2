// The site served by the project's own server (web/serve.mjs) on a free
// port of 127.0.0.1, with two additions the benchmark needs: pages of its
// own (the floor) served beside the site, and a count of the bytes sent for
// each request, headers included. A page is written to a folder of its own
// and served by the same server code as the site's files, so that it is
// found, checked, dated and compressed as they are; one held in memory would
// skip the file system's steps that each file of the site takes.

import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

import { createServer } from "../serve.mjs";

// Whatever sits on the socket between a request's arrival and its
// response's end is that response: Chromium does not pipeline, so requests
// on one connection follow each other.
function countResponse(request, response, onSent) {
  const socket = request.socket;
  const before = socket.bytesWritten;
  response.on("finish", () => onSent(request.url, socket.bytesWritten - before));
}

// pages.set(requestPath, html) adds a page ("/floor.html") beside the site.
export async function serveCounted(siteDir) {
  const siteHandler = createServer(siteDir).listeners("request")[0];
  const pagesDir = mkdtempSync(path.join(os.tmpdir(), "dozator-bench-pages-"));
  const pagesHandler = createServer(pagesDir).listeners("request")[0];
  const pagePaths = new Set();
  const pages = {
    set(requestPath, html) {
      writeFileSync(path.join(pagesDir, path.posix.basename(requestPath)), html);
      pagePaths.add(requestPath);
    },
  };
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
    const ownPage = pagePaths.has(new URL(request.url, "http://localhost").pathname);
    return (ownPage ? pagesHandler : siteHandler)(request, response);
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
      rmSync(pagesDir, { recursive: true, force: true });
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
