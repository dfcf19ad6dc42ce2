// The static server serves files inside the site folder only, with their
// MIME types, and nothing else: no path out of the folder, however spelt.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";
import { gunzipSync } from "node:zlib";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const { createServer } = await import(pathToFileURL(path.join(repo, "web/serve.mjs")).href);

function request(port, method, rawPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, method, path: rawPath, headers }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => { chunks.push(chunk); });
      res.on("end", () => {
        const bytes = Buffer.concat(chunks);
        resolve({ status: res.statusCode, type: res.headers["content-type"], headers: res.headers,
                  bytes, body: bytes.toString("latin1") });
      });
    });
    req.on("error", reject);
    req.end();
  });
}

test("serves the site folder and nothing outside it", async () => {
  const top = mkdtempSync(path.join(os.tmpdir(), "dozator-serve-"));
  const site = path.join(top, "site");
  mkdirSync(path.join(site, "core"), { recursive: true });
  writeFileSync(path.join(site, "index.html"), "<!DOCTYPE html>page");
  writeFileSync(path.join(site, "core", "dozator_core.wasm"), "\0asm");
  writeFileSync(path.join(site, "core", "a b.js"), "spaced");
  writeFileSync(path.join(top, "secret.txt"), "secret");
  symlinkSync(path.join(top, "secret.txt"), path.join(site, "link.txt"));
  const server = createServer(site);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  try {
    const cases = [
      ["GET", "/", 200, "text/html; charset=utf-8", "<!DOCTYPE html>page"],
      ["GET", "/index.html", 200, "text/html; charset=utf-8", "<!DOCTYPE html>page"],
      ["GET", "/core/dozator_core.wasm", 200, "application/wasm", "\0asm"],
      ["GET", "/core/a%20b.js", 200, "text/javascript; charset=utf-8", "spaced"],
      ["GET", "/core/", 404],
      ["HEAD", "/index.html", 200, "text/html; charset=utf-8", ""],
      ["POST", "/index.html", 405],
      ["GET", "/../secret.txt", 404],
      ["GET", "/core/../../secret.txt", 404],
      ["GET", "/%2e%2e/secret.txt", 404],
      ["GET", "/%2E%2E%2Fsecret.txt", 404],
      ["GET", "/..%5csecret.txt", 404],
      ["GET", "/%252e%252e/secret.txt", 404],
      ["GET", "/link.txt", 404],
      ["GET", "/index.html%00.png", 404],
      ["GET", "/%E0%A4%A", 404],
      ["GET", "/missing.js", 404],
    ];
    for (const [method, target, status, type, body] of cases) {
      const res = await request(port, method, target);
      assert.equal(res.status, status, `${method} ${target}`);
      if (type) assert.equal(res.type, type, `${method} ${target}`);
      if (body !== undefined) assert.equal(res.body, body, `${method} ${target}`);
      assert.ok(!res.body.includes("secret"), `${method} ${target} leaked`);
    }
  } finally {
    await new Promise((resolve) => server.close(resolve));
    rmSync(top, { recursive: true, force: true });
  }
});

// Text and WebAssembly go gzipped to a browser that accepts it, the rest as
// stored; a file the browser holds (its entity tag) is not sent again, and a
// changed file has a new tag.
test("compresses text and revalidates by entity tag", async () => {
  const site = mkdtempSync(path.join(os.tmpdir(), "dozator-serve-"));
  const page = "<!DOCTYPE html>" + "console ".repeat(500);
  writeFileSync(path.join(site, "index.html"), page);
  writeFileSync(path.join(site, "picture.png"), "\x89PNG" + "x".repeat(500));
  const server = createServer(site);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  try {
    const gzip = { "Accept-Encoding": "gzip, deflate, br" };
    const zipped = await request(port, "GET", "/index.html", gzip);
    assert.equal(zipped.headers["content-encoding"], "gzip");
    assert.equal(Number(zipped.headers["content-length"]), zipped.bytes.length);
    assert.ok(zipped.bytes.length < page.length / 10);
    assert.equal(gunzipSync(zipped.bytes).toString(), page);
    assert.equal(zipped.headers.vary, "Accept-Encoding");

    const plain = await request(port, "GET", "/index.html");
    assert.equal(plain.headers["content-encoding"], undefined);
    assert.equal(plain.body, page);
    const png = await request(port, "GET", "/picture.png", gzip);
    assert.equal(png.headers["content-encoding"], undefined, "a picture goes as stored");

    const tag = zipped.headers.etag;
    assert.equal(plain.headers.etag, tag);
    const held = await request(port, "GET", "/index.html", { ...gzip, "If-None-Match": tag });
    assert.deepEqual([held.status, held.bytes.length], [304, 0]);

    writeFileSync(path.join(site, "index.html"), page + "changed");
    const changed = await request(port, "GET", "/index.html", { ...gzip, "If-None-Match": tag });
    assert.equal(changed.status, 200);
    assert.notEqual(changed.headers.etag, tag);
    assert.equal(gunzipSync(changed.bytes).toString(), page + "changed");
  } finally {
    await new Promise((resolve) => server.close(resolve));
    rmSync(site, { recursive: true, force: true });
  }
});
