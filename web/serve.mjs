#!/usr/bin/env node
// A small static server for the console's site: GET and HEAD of files
// inside the site folder only, with the right MIME types (application/wasm
// for the core, so the browser can compile it while it streams in), text
// and WebAssembly gzipped for browsers that accept it, and entity tags, so
// that a file the browser holds already is not sent again.
//
// Usage: node web/serve.mjs SITE_DIR [--port 8000] [--host 127.0.0.1]
// Port 0 picks a free port; the address is printed on the first line.

import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import { promisify } from "node:util";
import zlib from "node:zlib";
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
  return stat.isFile() ? { file: real, size: stat.size, modified: stat.mtimeMs } : null;
}

// Text and WebAssembly shrink to a third or less with gzip; pictures and
// fonts are compressed already.
const COMPRESSIBLE = /^(text\/|application\/(wasm|json|manifest\+json)|image\/svg)/;
const gzip = promisify(zlib.gzip);

// A file's version for revalidation: a browser (or the service worker's
// cache) that holds it already gets a bodiless 304.
function entityTag(found) {
  return `W/"${found.size.toString(16)}-${Math.trunc(found.modified).toString(16)}"`;
}

function acceptsGzip(request) {
  return /\bgzip\b/.test(request.headers["accept-encoding"] || "");
}

// The gzip of each file, kept while the file is unchanged.
function gzipCache() {
  const kept = new Map();
  return async (found) => {
    const tag = entityTag(found);
    const hit = kept.get(found.file);
    if (hit && hit.tag === tag) return hit.body;
    const body = await gzip(await fs.readFile(found.file), { level: 9 });
    kept.set(found.file, { tag, body });
    return body;
  };
}

export function createServer(rootDir) {
  const gzipped = gzipCache();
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
    const type = MIME_TYPES[path.extname(found.file).toLowerCase()] || "application/octet-stream";
    const tag = entityTag(found);
    const headers = {
      "Content-Type": type,
      "Cache-Control": "no-cache",
      "ETag": tag,
      "X-Content-Type-Options": "nosniff",
    };
    const compressible = COMPRESSIBLE.test(type);
    if (compressible) headers.Vary = "Accept-Encoding";
    if (request.headers["if-none-match"] === tag) {
      response.writeHead(304, headers);
      return response.end();
    }
    if (compressible && acceptsGzip(request)) {
      let body;
      try {
        body = await gzipped(found);
      } catch {
        return send(500, "cannot read the file");
      }
      response.writeHead(200, { ...headers, "Content-Encoding": "gzip", "Content-Length": body.length });
      return response.end(request.method === "HEAD" ? undefined : body);
    }
    response.writeHead(200, { ...headers, "Content-Length": found.size });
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
