// A small DevTools-protocol client of our own: starts Debian's chromium
// headless with --remote-debugging-pipe (JSON messages ended by a NUL byte,
// commands on descriptor 3, replies and events on 4), opens one page and
// offers the few commands the browser tests need. No package beyond Node.
import { spawn } from "node:child_process";
import { makeScratch } from "./scratch.mjs";
import { FRAME_COUNTER, KEYS, addPageHelpers } from "./page_helpers.mjs";

export { KEYS };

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
  static async launch({ width = 1280, height = 720, env = {}, profile = undefined } = {}) {
    const browser = new Browser();
    browser.scratch = makeScratch("chromium");
    browser.process = spawn(CHROMIUM, chromiumFlags(profile || browser.scratch.profile, width, height), {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
      env: { ...process.env, ...browser.scratch.env, ...env },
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

  // Another tab (window: a window of its own), which becomes browser.page.
  async newPage({ window = false } = {}) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank", newWindow: window });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    this.page = new Page(this, sessionId, targetId);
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
    this.scratch.remove();
  }
}

// One tab, attached in flat mode; collects its console and errors.
export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.engine = "chromium";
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
    addPageHelpers(this);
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
    // One page's script at a time: a second open must not count frames twice.
    if (this.preload) await this.send("Page.removeScriptToEvaluateOnNewDocument", { identifier: this.preload });
    const { identifier } = await this.send("Page.addScriptToEvaluateOnNewDocument", {
      source: `${FRAME_COUNTER}\n${beforeLoad || ""}`,
    });
    this.preload = identifier;
    await this.send("Page.navigate", { url });
  }

  // The viewport in CSS pixels and, where asked, device pixels per CSS pixel.
  async resize(width, height, devicePixelRatio = 1) {
    await this.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: devicePixelRatio, mobile: false });
  }

  async evaluate(expression) {
    const reply = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (reply.exceptionDetails) throw new Error(`evaluate ${expression}: ${reply.exceptionDetails.text}`);
    return reply.result.value;
  }

  // Keys as the browser's own input pipeline delivers them (trusted events,
  // a user gesture), so the page's default actions would apply too.
  async key(type, key, code, keyCode, modifiers = 0) {
    await this.send("Input.dispatchKeyEvent", {
      type,
      key,
      code,
      modifiers,
      windowsVirtualKeyCode: keyCode,
      nativeVirtualKeyCode: keyCode,
    });
  }

  // Down and up in one batch: both sent before either is answered, so no
  // frame falls between them.
  async tap(key, code, keyCode) {
    await Promise.all([this.key("rawKeyDown", key, code, keyCode), this.key("keyUp", key, code, keyCode)]);
  }

  // The modifier (a KEYS entry: control, alt, shift, meta) held around a tap
  // of the key, in one batch; the protocol wants the modifier's bit on each
  // event as well.
  async chord(modifier, key, code, keyCode) {
    const bit = { Alt: 1, Control: 2, Meta: 4, Shift: 8 }[modifier[0]];
    await Promise.all([
      this.key("rawKeyDown", ...modifier, bit),
      this.key("rawKeyDown", key, code, keyCode, bit),
      this.key("keyUp", key, code, keyCode, bit),
      this.key("keyUp", ...modifier, 0),
    ]);
  }

  // Another tab brought to the front, as a player switching tabs does;
  // gives the function that closes it and brings this page back.
  async hideBehindTab() {
    const { targetId } = await this.browser.send("Target.createTarget", { url: "about:blank" });
    await this.browser.send("Target.activateTarget", { targetId });
    return async () => {
      await this.browser.send("Target.closeTarget", { targetId });
      await this.browser.send("Target.activateTarget", { targetId: this.targetId });
    };
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }
}
