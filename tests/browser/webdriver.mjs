// A small client of classic WebDriver (the W3C protocol over HTTP and JSON)
// on Node's own fetch: the few commands the engine tests send to
// WebKitWebDriver. No npm package: the protocol is a handful of requests.

import { spawn } from "node:child_process";
import net from "node:net";

// A free TCP port on 127.0.0.1 at the time of asking.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts a driver program (WebKitWebDriver) on a free port and waits until
// it answers /status. Returns { url, process, stop() }; `log` collects its
// output for the failure messages.
export async function startDriver(program, { env = process.env, log = [] } = {}) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const port = await freePort();
    const child = spawn(program, [`--port=${port}`], { env, stdio: ["ignore", "pipe", "pipe"] });
    let exited = null;
    child.on("exit", (code, signal) => { exited = signal || code; });
    const record = (chunk) => log.push(chunk.toString());
    child.stdout.on("data", record);
    child.stderr.on("data", record);
    const url = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100 && exited === null; ++i) {
      try {
        const response = await fetch(`${url}/status`);
        if (response.ok) {
          const stop = async () => {
            if (exited !== null) return;
            const gone = new Promise((resolve) => child.once("exit", resolve));
            child.kill("SIGTERM");
            await Promise.race([gone, sleep(3000)]);
            if (exited === null) child.kill("SIGKILL");
          };
          return { url, process: child, stop };
        }
      } catch {
        // not listening yet
      }
      await sleep(100);
    }
    if (exited === null) child.kill("SIGKILL");
    // Another program took the port in between: try another one.
  }
  throw new Error(`${program} did not start: ${log.join("").trim()}`);
}

// One WebDriver session: new WebDriverSession(driverUrl), then start(caps).
export class WebDriverSession {
  constructor(driverUrl) {
    this.driverUrl = driverUrl;
    this.id = null;
  }

  async request(method, path, body) {
    const response = await fetch(this.driverUrl + path, {
      method,
      headers: { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    let json;
    try {
      json = JSON.parse(text);
    } catch {
      throw new Error(`WebDriver ${method} ${path}: HTTP ${response.status}: ${text}`);
    }
    if (!response.ok || (json.value && json.value.error)) {
      const v = json.value || {};
      throw new Error(`WebDriver ${method} ${path}: ${v.error}: ${v.message}`);
    }
    return json.value;
  }

  // A command of this session: path relative to /session/ID.
  command(method, path = "", body) {
    return this.request(method, `/session/${this.id}${path}`, body);
  }

  async start(alwaysMatch) {
    const value = await this.request("POST", "/session", { capabilities: { alwaysMatch } });
    this.id = value.sessionId;
    this.capabilities = value.capabilities;
    return value.capabilities;
  }

  async end() {
    if (this.id === null) return;
    const id = this.id;
    this.id = null;
    await this.request("DELETE", `/session/${id}`);
  }

  navigate(url) { return this.command("POST", "/url", { url }); }

  // Runs a function in the page with JSON arguments and returns its JSON
  // result; a promise is awaited (WebDriver's own rule for scripts).
  evaluate(fn, ...args) {
    return this.command("POST", "/execute/sync", {
      script: `return (${fn.toString()}).apply(null, arguments);`,
      args,
    });
  }

  windowRect() { return this.command("GET", "/window/rect"); }
  setWindowRect(rect) { return this.command("POST", "/window/rect", rect); }

  // The viewport as a PNG (a Buffer).
  async screenshot() {
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  // One input source's actions ("pointer" or "key"), performed at once;
  // the pressed buttons and keys stay pressed across calls until released.
  perform(type, actions) {
    const source = type === "pointer"
      ? { type, id: "mouse", parameters: { pointerType: "mouse" }, actions }
      : { type, id: "keyboard", actions };
    return this.command("POST", "/actions", { actions: [source] });
  }
}

// WebDriver's key values for the keys the tests press.
export const KEYS = { Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Space: " " };
