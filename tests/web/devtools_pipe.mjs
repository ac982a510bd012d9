// A small DevTools-protocol client of our own: starts Debian's chromium
// headless with --remote-debugging-pipe (JSON messages ended by a NUL byte,
// commands on descriptor 3, replies and events on 4), opens one page and
// offers the few commands the browser tests need. No package beyond Node.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const CHROMIUM = process.env.QUILLET_CHROMIUM || "/usr/bin/chromium";

// WebGL through SwiftShader; no sandbox (tests may run as root); nothing
// fetched from the network and a profile of its own for every run.
function chromiumFlags(profile, width, height) {
  return [
    "--headless=new",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-sandbox",
    "--disable-gpu-sandbox",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`,
    "--remote-debugging-pipe",
    "about:blank",
  ];
}

export class Browser {
  // profile: a folder to keep (and reuse) instead of a fresh one that
  // close() removes; a later launch on it sees what the page stored.
  static async launch({ width = 1280, height = 720, profile = undefined } = {}) {
    const browser = new Browser();
    browser.keepProfile = profile !== undefined;
    browser.profile = profile || mkdtempSync(join(tmpdir(), "quillet-chromium-"));
    browser.process = spawn(CHROMIUM, chromiumFlags(browser.profile, width, height), {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
      // A process group of its own, so close() can end its helpers too.
      detached: true,
    });
    browser.stderr = "";
    browser.process.stderr.on("data", (d) => (browser.stderr += d.toString()));
    browser.nextId = 1;
    browser.pending = new Map();
    browser.listeners = [];
    let buffered = "";
    browser.process.stdio[4].on("data", (chunk) => {
      buffered += chunk.toString("utf8");
      let end;
      while ((end = buffered.indexOf("\0")) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        browser.dispatch(message);
      }
    });
    browser.exited = new Promise((resolve) => browser.process.on("exit", resolve));
    browser.started = Date.now();
    browser.page = await browser.newPage();
    return browser;
  }

  // Another tab, which becomes browser.page.
  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    this.page = new Page(this, sessionId);
    this.page.targetId = targetId;
    return this.page;
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.process.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 5000))]);
    } catch (e) {
      // Already gone.
    }
    if (this.process.exitCode === null) this.process.kill("SIGKILL");
    await this.exited;
    // Helpers (renderer, GPU, crash handler) may outlive the browser process.
    try {
      process.kill(-this.process.pid, "SIGKILL");
    } catch (e) {
      // The group is already empty.
    }
    if (this.keepProfile) return;
    // Helper processes may still be writing to the profile for a moment.
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.error(`left ${this.profile}: ${e.message}`);
    }
  }
}

// One tab, attached in flat mode; collects its console and errors.
export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = []; // {type, text}
    this.errors = []; // texts of uncaught exceptions and error log entries
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      const p = message.params;
      if (message.method === "Runtime.consoleAPICalled") {
        const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
        this.console.push({ type: p.type, text });
      } else if (message.method === "Runtime.exceptionThrown") {
        const d = p.exceptionDetails;
        this.errors.push(`exception: ${d.exception ? d.exception.description : d.text}`);
      } else if (message.method === "Log.entryAdded" && p.entry.level === "error") {
        this.errors.push(`log: ${p.entry.text} ${p.entry.url || ""}`);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // Closes the tab as a player would: the page gets its pagehide.
  async close() {
    await this.browser.send("Target.closeTarget", { targetId: this.targetId });
  }

  async open(url, { width, height, beforeLoad } = {}) {
    await this.send("Page.enable");
    await this.send("Runtime.enable");
    await this.send("Log.enable");
    if (width && height) await this.resize(width, height);
    const counter = "window.testFrames = 0; (function tick() { window.testFrames++; requestAnimationFrame(tick); })();";
    await this.send("Page.addScriptToEvaluateOnNewDocument", { source: counter + (beforeLoad || "") });
    await this.send("Page.navigate", { url });
  }

  async resize(width, height) {
    await this.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
  }

  async evaluate(expression) {
    const reply = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (reply.exceptionDetails) throw new Error(`evaluate ${expression}: ${reply.exceptionDetails.text}`);
    return reply.result.value;
  }

  // Polls until the expression is truthy; fails with what after the limit
  // (a limit against a hung page, never a measurement).
  async waitFor(expression, what, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      // While the page navigates (a reload) an evaluation has no page to
      // run in: that is "not yet", not a failure.
      let done = false;
      try {
        done = await this.evaluate(expression);
      } catch (e) {
        if (!/navigated|context/i.test(e.message)) throw e;
      }
      if (done) return;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // Animation frames the page has had since it loaded (counted by the
  // script open() adds); the game runs one per animation frame.
  async frames() {
    return this.evaluate("window.testFrames");
  }

  async waitFrames(count) {
    const target = (await this.frames()) + count;
    await this.waitFor(`window.testFrames >= ${target}`, `${count} frames`);
  }

  // Keys as the browser's own input pipeline delivers them (trusted events,
  // a user gesture), so the page's default actions would apply too.
  async key(type, key, code, keyCode) {
    await this.send("Input.dispatchKeyEvent", {
      type,
      key,
      code,
      windowsVirtualKeyCode: keyCode,
      nativeVirtualKeyCode: keyCode,
    });
  }

  async press(key, code, keyCode, framesHeld = 3) {
    await this.key("rawKeyDown", key, code, keyCode);
    await this.waitFrames(framesHeld);
    await this.key("keyUp", key, code, keyCode);
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }
}

export const KEYS = {
  z: ["z", "KeyZ", 90],
  right: ["ArrowRight", "ArrowRight", 39],
  left: ["ArrowLeft", "ArrowLeft", 37],
  down: ["ArrowDown", "ArrowDown", 40],
  up: ["ArrowUp", "ArrowUp", 38],
  space: [" ", "Space", 32],
  escape: ["Escape", "Escape", 27],
  f3: ["F3", "F3", 114],
  f5: ["F5", "F5", 116],
  f11: ["F11", "F11", 122],
};
