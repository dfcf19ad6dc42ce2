#!/usr/bin/env node
// A small static server for the console's site: GET and HEAD of files
// inside the site folder only, with the right MIME types (application/wasm
// for the core, so the browser can compile it while it streams in).
//
// Usage: node web/serve.mjs SITE_DIR [--port 8000] [--host 127.0.0.1]
// Port 0 picks a free port; the address is printed on the first line.

import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import { pathToFileURL } from "node:url";

const MIME_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
  ".txt": "text/plain; charset=utf-8",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
};

function parseArguments(argv) {
  const options = { root: null, port: 8000, host: "127.0.0.1" };
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if (argument === "--port") options.port = Number(argv[++i]);
    else if (argument === "--host") options.host = argv[++i];
    else if (!options.root) options.root = argument;
    else throw new Error(`unexpected argument ${argument}`);
  }
  if (!options.root) throw new Error("usage: serve.mjs SITE_DIR [--port N] [--host ADDRESS]");
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535)
    throw new Error("the port must be a number from 0 to 65535");
  return options;
}

// The file a request path names, or null when it names nothing inside the
// root: the path is decoded once, must not hold a NUL, and after resolving
// "." and ".." segments and symbolic links must still lie inside the root.
export async function resolveInside(root, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (decoded.includes("\0") || decoded.includes("\\")) return null;
  const candidate = path.resolve(root, "." + path.posix.normalize("/" + decoded));
  let real;
  try {
    real = await fs.realpath(candidate);
  } catch {
    return null;
  }
  const relative = path.relative(root, real);
  if (relative.startsWith("..") || path.isAbsolute(relative)) return null;
  let stat = await fs.stat(real);
  if (stat.isDirectory()) {
    return resolveInside(root, path.posix.join(requestPath.replace(/\/?$/, "/"), "index.html"));
  }
  return stat.isFile() ? { file: real, size: stat.size } : null;
}

export function createServer(rootDir) {
  const root = path.resolve(rootDir);
  return http.createServer(async (request, response) => {
    const send = (status, text) => {
      response.writeHead(status, { "Content-Type": "text/plain; charset=utf-8" });
      response.end(request.method === "HEAD" ? undefined : text + "\n");
    };
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.setHeader("Allow", "GET, HEAD");
      return send(405, "method not allowed");
    }
    let url;
    try {
      url = new URL(request.url, "http://localhost");
    } catch {
      return send(400, "bad request");
    }
    let realRoot;
    try {
      realRoot = await fs.realpath(root);
    } catch {
      return send(500, "the site folder is missing");
    }
    const found = await resolveInside(realRoot, url.pathname).catch(() => null);
    if (!found) return send(404, "not found");
    response.writeHead(200, {
      "Content-Type": MIME_TYPES[path.extname(found.file).toLowerCase()] || "application/octet-stream",
      "Content-Length": found.size,
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    });
    if (request.method === "HEAD") return response.end();
    createReadStream(found.file).on("error", () => response.destroy()).pipe(response);
  });
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const stat = await fs.stat(options.root).catch(() => null);
  if (!stat || !stat.isDirectory()) throw new Error(`${options.root}: no such folder`);
  const server = createServer(options.root);
  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    const host = options.host.includes(":") ? `[${options.host}]` : options.host;
    console.log(`Serving ${path.resolve(options.root)} on http://${host}:${port}/`);
  });
  const stop = () => server.close(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  main().catch((error) => {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(2);
  });
}
