// Python's http.server, as a training room may serve the site: no
// Cache-Control, Last-Modified from the files' times, and 304 to a
// revalidation whenever the file is not newer than the browser's copy.
// Started on a free port of 127.0.0.1 by the test that needs it.
import { spawn } from "node:child_process";
import { readdirSync, utimesSync } from "node:fs";
import path from "node:path";

const PYTHON = "/usr/bin/python3";

// `python3 -m http.server` serving `dir`: { url, close() }.
export async function servePlain(dir) {
  const child = spawn(PYTHON, ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                               "--directory", dir], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`http.server did not start: ${output}`)), 10000);
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error.code === "ENOENT" ? new Error(`${PYTHON} is missing (Debian package python3)`)
                                     : error);
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`http.server exited with ${code}: ${output}`));
    });
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const port = output.match(/port (\d+)/);
      if (port) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${port[1]}/`);
      }
    });
    child.stderr.on("data", () => {});  // the request log
  });
  child.removeAllListeners("exit");
  return {
    url,
    async close() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await gone;
    },
  };
}

// Every file under `dir` dated `ms` before now.
export function dateBack(dir, ms) {
  const time = new Date(Date.now() - ms);
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) utimesSync(path.join(entry.parentPath ?? entry.path, entry.name), time, time);
  }
}
