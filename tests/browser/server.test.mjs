// The static server serves files inside the site folder only, with their
// MIME types, and nothing else: no path out of the folder, however spelt.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const { createServer } = await import(pathToFileURL(path.join(repo, "web/serve.mjs")).href);

function request(port, method, rawPath) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, method, path: rawPath }, (res) => {
      let body = "";
      res.on("data", (chunk) => { body += chunk; });
      res.on("end", () => resolve({ status: res.statusCode, type: res.headers["content-type"], body }));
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
