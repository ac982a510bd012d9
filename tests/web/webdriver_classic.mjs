// A small classic WebDriver (HTTP) client of our own for WebKit: starts
// Debian's WebKitWebDriver on a private Xvfb screen, which opens the
// MiniBrowser that libwebkit2gtk-4.1-0 ships in automation mode, and drives
// it with fetch; its sound goes to a private PulseAudio null sink. Key
// actions arrive in the page as trusted events.
//
// Classic WebDriver has neither a script that runs before the page's own nor
// a console feed, so the test server writes the frame counter, a console
// recorder and the case's script into every HTML page it serves (see
// static_server.mjs); each evaluate brings back what the page logged since.
// A page opened from disk (file://) is opened from a copy of its folder in
// the browser's scratch folder, its HTML with the same script written in.
import { spawn, execFileSync } from "node:child_process";
import { createServer } from "node:net";
import { startDisplay } from "./virtual_display.mjs";
import { makeScratch } from "./scratch.mjs";
import { startSoundOutput } from "./sound_output.mjs";
import { FRAME_COUNTER, addPageHelpers, keyActions } from "./page_helpers.mjs";
import { setPreload, withPreload } from "./static_server.mjs";
import { mkdirSync, readdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const DRIVER = process.env.QUILLET_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";

function miniBrowser() {
  if (process.env.QUILLET_MINIBROWSER) return process.env.QUILLET_MINIBROWSER;
  const files = execFileSync("dpkg", ["-L", "libwebkit2gtk-4.1-0"], { encoding: "utf8" }).split("\n");
  const found = files.find((f) => f.endsWith("/MiniBrowser"));
  if (!found) throw new Error("no MiniBrowser in libwebkit2gtk-4.1-0");
  return found;
}

// Console calls and uncaught errors, kept in the page until evaluate drains them.
const CONSOLE_RECORDER = `
window.__testLog = [];
for (const method of ["log", "info", "warn", "error", "debug"]) {
  const original = console[method].bind(console);
  console[method] = (...args) => {
    window.__testLog.push({ type: method === "warn" ? "warning" : method, text: args.map(String).join(" ") });
    original(...args);
  };
}
const assert = console.assert.bind(console);
console.assert = (condition, ...args) => {
  if (!condition) window.__testLog.push({ type: "assert", text: args.map(String).join(" ") });
  assert(condition, ...args);
};
window.addEventListener("error", (e) => window.__testLog.push({ error: "exception: " + e.message }));
window.addEventListener("unhandledrejection", (e) => window.__testLog.push({ error: "exception: " + e.reason }));
`;

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

export class Browser {
  static async launch(options = {}) {
    const browser = new Browser();
    try {
      await browser.start(options);
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  async start({ width = 1280, height = 720, env = {} }) {
    const browser = this;
    browser.scratch = makeScratch("webkit");
    browser.screen = await startDisplay();
    browser.sound = await startSoundOutput(browser.scratch);
    const port = await freePort();
    browser.base = `http://127.0.0.1:${port}`;
    browser.process = spawn(DRIVER, [`--port=${port}`, "--host=127.0.0.1"], {
      stdio: ["ignore", "pipe", "pipe"],
      env: { ...process.env, ...browser.scratch.env, ...browser.sound.env, DISPLAY: browser.screen.display, ...env },
      detached: true,
    });
    browser.output = "";
    for (const stream of [browser.process.stdout, browser.process.stderr]) stream.on("data", (d) => (browser.output += d));
    browser.exited = new Promise((resolve) => browser.process.on("exit", resolve));
    // The driver answers /status once it listens.
    for (let ready = false; !ready; ) {
      if (browser.process.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${browser.output}`);
      ready = await fetch(`${browser.base}/status`).then((r) => r.ok, () => false);
      if (!ready) await new Promise((r) => setTimeout(r, 100));
    }
    const session = await browser.request("POST", "/session", {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowser(), args: ["--automation"] } },
      },
    });
    browser.session = `/session/${session.sessionId}`;
    await browser.request("POST", `${browser.session}/timeouts`, { script: 600000, pageLoad: 300000 });
    browser.page = new Page(browser, await browser.request("GET", `${browser.session}/window`));
    browser.current = browser.page.handle;
    await browser.page.resize(width, height);
  }

  // Another tab (window: a window beside this one, which stays visible),
  // which becomes browser.page.
  async newPage({ window = false } = {}) {
    let handle = window ? undefined : this.spareWindow;
    if (!window) this.spareWindow = undefined;
    if (!handle) ({ handle } = await this.request("POST", `${this.session}/window/new`, { type: window ? "window" : "tab" }));
    await this.request("POST", `${this.session}/window`, { handle });
    this.current = handle;
    this.page = new Page(this, handle);
    return this.page;
  }

  async request(method, path, body) {
    const reply = await fetch(this.base + path, {
      method,
      headers: { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await reply.json();
    if (!reply.ok) throw new Error(`${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  // Ends whatever launch got to start.
  async close() {
    if (this.session) {
      try {
        await Promise.race([this.request("DELETE", this.session), new Promise((r) => setTimeout(r, 10000))]);
      } catch (e) {
        // Already gone.
      }
    }
    if (this.process) {
      try {
        process.kill(-this.process.pid, "SIGKILL");
      } catch (e) {
        // The group is already empty.
      }
      await this.exited;
    }
    if (this.sound) await this.sound.close();
    if (this.screen) await this.screen.close();
    if (this.scratch) this.scratch.remove();
  }
}

// One window; the driver is switched to it whenever it is asked, so pages
// of two windows can be driven in turn.
export class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.engine = "webkit";
    this.console = [];
    this.errors = [];
    this.chrome = { width: 0, height: 0 }; // the window's size beyond its viewport
    addPageHelpers(this);
  }

  async request(method, path, body) {
    const browser = this.browser;
    if (this.handle && browser.current !== this.handle) {
      await browser.request("POST", `${browser.session}/window`, { handle: this.handle });
      browser.current = this.handle;
    }
    return browser.request(method, `${browser.session}${path}`, body);
  }

  // Closes the window as a player would: the page gets its pagehide. The
  // session ends with its last window, so a spare one is opened first, for
  // the next newPage.
  async close() {
    const { handle } = await this.request("POST", "/window/new", { type: "tab" });
    await this.request("DELETE", "/window");
    await this.browser.request("POST", `${this.browser.session}/window`, { handle });
    this.browser.current = handle;
    this.browser.spareWindow = handle;
  }

  async open(url, { width, height, beforeLoad } = {}) {
    // In a function of its own, as BiDi's preload scripts run: the page's
    // globals (Emscripten's assert, say) stay the page's.
    setPreload(`(() => { ${FRAME_COUNTER}\n${CONSOLE_RECORDER}\n${beforeLoad || ""}\n})();`);
    if (width && height) await this.resize(width, height);
    await this.request("POST", "/url", { url: url.startsWith("file:") ? this.diskCopy(url) : url });
  }

  // The folder of a file:// page copied (HTML) and linked (the rest) into
  // the scratch folder, with the preload script in its HTML.
  diskCopy(url) {
    const file = fileURLToPath(url);
    const copy = join(this.browser.scratch.dir, "disk");
    mkdirSync(copy, { recursive: true });
    for (const name of readdirSync(dirname(file))) {
      const from = join(dirname(file), name), to = join(copy, name);
      if (name.endsWith(".html")) writeFileSync(to, withPreload(readFileSync(from)));
      else {
        try {
          symlinkSync(from, to);
        } catch (e) {
          if (e.code !== "EEXIST") throw e;
        }
      }
    }
    return pathToFileURL(join(copy, basename(file))).href;
  }

  // The window sized so that its viewport is width x height CSS pixels.
  // Classic WebDriver has no way to set the device pixel ratio.
  async resize(width, height, devicePixelRatio = 1) {
    if (devicePixelRatio !== 1) throw new Error("WebKit's WebDriver cannot set the device pixel ratio");
    const viewport = () => this.request("POST", "/execute/sync", { script: "return [innerWidth, innerHeight];", args: [] });
    for (let attempt = 0; attempt < 5; attempt++) {
      await this.request("POST", "/window/rect", { width: width + this.chrome.width, height: height + this.chrome.height });
      // Without a window manager the new size can reach the page a moment
      // after the call returns (on a loaded machine): wait until it holds.
      let inner = await viewport();
      for (let wait = 0; wait < 20; wait++) {
        await new Promise((r) => setTimeout(r, 50));
        const again = await viewport();
        if (again[0] === inner[0] && again[1] === inner[1]) break;
        inner = again;
      }
      if (inner[0] === width && inner[1] === height) {
        // Without a window manager a resized MiniBrowser window loses the
        // keyboard focus and gets no focus event back, which a player's
        // window never does: the page would stay paused as it does for a
        // player who went to another window. The focus a window manager
        // would give back:
        await this.request("POST", "/execute/sync", {
          script: "if (!document.hasFocus()) window.dispatchEvent(new FocusEvent('focus'));", args: [] });
        return;
      }
      this.chrome = { width: width + this.chrome.width - inner[0], height: height + this.chrome.height - inner[1] };
    }
    throw new Error(`the viewport does not become ${width}x${height}`);
  }

  // The expression runs in the script's own task, between two animation
  // frames, as the other engines' evaluations do. WebKit leaves the promise
  // jobs of an automation script queued until the page next runs script of
  // its own, now and then the first animation-frame callback of the next
  // frame: an expression run from one would land in the middle of that frame
  // (a requestAnimationFrame made there runs before the game's callback from
  // then on, not after it). Only a promise it returns is waited for.
  async evaluate(expression) {
    const reply = await this.request("POST", "/execute/async", {
      script: `const done = arguments[1];
        const drain = () => (window.__testLog ? window.__testLog.splice(0) : []);
        const fulfil = (v) => done({ value: JSON.stringify({ v }), log: drain() });
        const fail = (e) => done({ error: String((e && e.message) || e), log: drain() });
        let value;
        try {
          value = (0, eval)(arguments[0]);
        } catch (e) {
          fail(e);
          return;
        }
        if (value && typeof value.then === "function") value.then(fulfil, fail);
        else fulfil(value);`,
      args: [expression],
    });
    for (const entry of reply.log) {
      if (entry.error) this.errors.push(entry.error);
      else this.console.push(entry);
    }
    if (reply.error !== undefined) throw new Error(`evaluate ${expression}: ${reply.error}`);
    return JSON.parse(reply.value).v;
  }

  async key(type, key) {
    await this.request("POST", "/actions", { actions: keyActions(type, key) });
  }

  async tap(key) {
    await this.key("tap", key);
  }

  // The modifier held around a tap of the key, in one batch.
  async chord(modifier, key) {
    await this.request("POST", "/actions", { actions: keyActions("chord", key, modifier[0]) });
  }

  // Classic WebDriver evaluates only in the window it has switched to, and
  // MiniBrowser opens a new tab as a window beside this one, which stays
  // visible: there is no tab to hide this page behind.
  async hideBehindTab() {
    return null;
  }

  async screenshot() {
    return Buffer.from(await this.request("GET", "/screenshot"), "base64");
  }
}
