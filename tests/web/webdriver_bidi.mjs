// A small WebDriver BiDi client of our own for Firefox: starts Debian's
// firefox-esr in a window on a private Xvfb screen (headless Firefox offers
// no WebGL here) with a fresh profile and --remote-debugging-port 0, reads
// the port it prints, and speaks BiDi over a WebSocket. Its sound goes to a
// private PulseAudio null sink. Key actions arrive in the page as trusted
// events. No package beyond Node.
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { connectWebSocket } from "./websocket_client.mjs";
import { startDisplay } from "./virtual_display.mjs";
import { makeScratch } from "./scratch.mjs";
import { startSoundOutput } from "./sound_output.mjs";
import { FRAME_COUNTER, addPageHelpers, keyActions } from "./page_helpers.mjs";

const FIREFOX = process.env.QUILLET_FIREFOX || "/usr/bin/firefox-esr";

// Nothing fetched from the network, no first-run pages, no dialogs; one CSS
// pixel per device pixel; fullscreen without its animation; the page's clock
// unrounded (Firefox rounds performance.now() to 1 ms otherwise), so frame
// times can be measured; closing the last tab keeps the window.
const PREFERENCES = {
  "app.update.disabledForTesting": true,
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "browser.aboutwelcome.enabled": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "toolkit.telemetry.reportingpolicy.firstRun": false,
  "extensions.update.enabled": false,
  "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false,
  "network.captive-portal-service.enabled": false,
  "layout.css.devPixelsPerPx": "1.0",
  "full-screen-api.transition-duration.enter": "0 0",
  "full-screen-api.transition-duration.leave": "0 0",
  "full-screen-api.warning.timeout": 0,
  "privacy.reduceTimerPrecision": false,
  // Closing the last tab leaves the window (and the browser) open.
  "browser.tabs.closeWindowWithLastTab": false,
};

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

  // profile: a folder to keep (and reuse) instead of a fresh one that
  // close() removes; a later launch on it sees what the page stored.
  async start({ width = 1280, height = 720, env = {}, profile = undefined }) {
    const browser = this;
    browser.scratch = makeScratch("firefox");
    profile = profile || browser.scratch.profile;
    browser.screen = await startDisplay();
    browser.sound = await startSoundOutput(browser.scratch);
    writeFileSync(
      join(profile, "user.js"),
      Object.entries(PREFERENCES).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(""),
    );
    browser.process = spawn(
      FIREFOX,
      ["--remote-debugging-port", "0", "-profile", profile, "-no-remote",
       "-width", String(width), "-height", String(height + 100), "about:blank"],
      {
        stdio: ["ignore", "ignore", "pipe"],
        env: {
          ...process.env,
          ...browser.scratch.env,
          ...browser.sound.env,
          DISPLAY: browser.screen.display,
          MOZ_CRASHREPORTER_DISABLE: "1",
          ...env,
        },
        detached: true,
      },
    );
    browser.exited = new Promise((resolve) => browser.process.on("exit", resolve));
    browser.stderr = "";
    const address = await new Promise((resolve, reject) => {
      browser.process.stderr.on("data", (d) => {
        browser.stderr += d;
        const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(browser.stderr);
        if (found) resolve(found[1]);
      });
      browser.exited.then((code) => reject(new Error(`firefox exited (${code}): ${browser.stderr}`)));
    });
    browser.nextId = 1;
    browser.pending = new Map();
    browser.listeners = [];
    browser.socket = await connectWebSocket(`${address}/session`, (text) => browser.dispatch(JSON.parse(text)));
    await browser.send("session.new", { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
    const { contexts } = await browser.send("browsingContext.getTree", {});
    browser.page = new Page(browser, contexts[0].context);
    await browser.send("session.subscribe", { events: ["log.entryAdded"] });
  }

  // Another tab (window: a window of its own), which becomes browser.page.
  async newPage({ window = false } = {}) {
    let context = window ? undefined : this.spareContext;
    if (!window) this.spareContext = undefined;
    if (!context) ({ context } = await this.send("browsingContext.create", { type: window ? "window" : "tab" }));
    await this.send("browsingContext.activate", { context });
    this.page = new Page(this, context);
    return this.page;
  }

  dispatch(message) {
    if (message.id !== undefined && message.id !== null) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.type === "error") waiting.reject(new Error(`${waiting.method}: ${message.error}: ${message.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  // Ends whatever launch got to start.
  async close() {
    if (this.socket) {
      try {
        await Promise.race([this.send("browser.close"), new Promise((r) => setTimeout(r, 5000))]);
      } catch (e) {
        // Already gone.
      }
    }
    if (this.process) {
      await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
      try {
        process.kill(-this.process.pid, "SIGKILL");
      } catch (e) {
        // The group is already empty.
      }
      await this.exited;
    }
    if (this.socket) await this.socket.close();
    if (this.sound) await this.sound.close();
    if (this.screen) await this.screen.close();
    if (this.scratch) this.scratch.remove();
  }
}

// The browser's one tab; collects its console and uncaught errors.
export class Page {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
    this.engine = "firefox";
    this.console = []; // {type, text}, type as the console method (warn as "warning")
    this.errors = [];
    this.preloads = [];
    browser.listeners.push((message) => {
      if (message.method !== "log.entryAdded") return;
      const entry = message.params;
      if (entry.source && entry.source.context && entry.source.context !== context) return;
      if (entry.type === "console") {
        this.console.push({ type: entry.method === "warn" ? "warning" : entry.method, text: entry.text || "" });
      } else if (entry.level === "error") {
        this.errors.push(`exception: ${entry.text}`);
      }
    });
    addPageHelpers(this);
  }

  send(method, params = {}) {
    return this.browser.send(method, params);
  }

  // Closes the tab as a player would: the page gets its pagehide. Firefox
  // leaves the last tab of a window open (hidden behind a new one, its page
  // still running), so a spare tab is opened first, for the next newPage.
  async close() {
    const { contexts } = await this.send("browsingContext.getTree", { maxDepth: 0 });
    const mine = contexts.find((c) => c.context === this.context);
    if (mine && contexts.filter((c) => c.clientWindow === mine.clientWindow).length === 1) {
      const { context } = await this.send("browsingContext.create", { type: "tab", referenceContext: this.context });
      this.browser.spareContext = context;
    }
    await this.send("browsingContext.close", { context: this.context });
  }

  async open(url, { width, height, beforeLoad } = {}) {
    for (const script of this.preloads.splice(0)) await this.send("script.removePreloadScript", { script });
    const { script } = await this.send("script.addPreloadScript", {
      functionDeclaration: `() => { ${FRAME_COUNTER}\n${beforeLoad || ""}\n}`,
      contexts: [this.context],
    });
    this.preloads.push(script);
    if (width && height) await this.resize(width, height);
    await this.send("browsingContext.navigate", { context: this.context, url, wait: "interactive" });
  }

  // The viewport in CSS pixels and, where asked, device pixels per CSS pixel.
  async resize(width, height, devicePixelRatio = 1) {
    await this.send("browsingContext.setViewport", { context: this.context, viewport: { width, height }, devicePixelRatio });
  }

  // Runs the expression as a script in the page (its completion value,
  // awaited when a promise); the value comes back through JSON.
  async evaluate(expression) {
    const reply = await this.send("script.evaluate", {
      expression: `Promise.resolve((0, eval)(${JSON.stringify(expression)})).then((v) => JSON.stringify({ v }))`,
      target: { context: this.context },
      awaitPromise: true,
    });
    if (reply.type === "exception") throw new Error(`evaluate ${expression}: ${reply.exceptionDetails.text}`);
    return JSON.parse(reply.result.value).v;
  }

  async key(type, key) {
    await this.send("input.performActions", { context: this.context, actions: keyActions(type, key) });
  }

  // Down and up in one batch of input: no frame can fall between them.
  async tap(key) {
    await this.key("tap", key);
  }

  // The modifier held around a tap of the key, in one batch.
  async chord(modifier, key) {
    await this.send("input.performActions", { context: this.context, actions: keyActions("chord", key, modifier[0]) });
  }

  // Another tab brought to the front, as a player switching tabs does;
  // gives the function that closes it and brings this page back.
  async hideBehindTab() {
    const { context } = await this.send("browsingContext.create", { type: "tab" });
    await this.send("browsingContext.activate", { context });
    return async () => {
      await this.send("browsingContext.close", { context });
      await this.send("browsingContext.activate", { context: this.context });
    };
  }

  async screenshot() {
    const { data } = await this.send("browsingContext.captureScreenshot", { context: this.context });
    return Buffer.from(data, "base64");
  }
}
