// The web's own audits of the built page, in Debian's Chromium: Lighthouse
// 12 (its four categories, mobile and desktop profiles) and axe-core
// (through puppeteer-core), and the page's first frame under the mobile
// profile's network and CPU, with the bytes a host sent before it and in
// all. Used by the audit tests (audit_test.mjs) and the bench
// (bench/web_audit.mjs).
//
// The folder is served from 127.0.0.1 by a server of its own that sends a
// file's .br or .gz copy when one lies beside it and the browser accepts it,
// as a host of make web-dist's zip does, and counts every byte it sends.
import { createServer } from "node:http";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { TYPES } from "../static_server.mjs";

export const CHROMIUM_FLAGS = [
  "--headless=new",
  "--no-sandbox",
  "--use-gl=angle",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--no-first-run",
  "--no-default-browser-check",
];

export function chromiumPath() {
  return process.env.CHROME_PATH || "/usr/bin/chromium";
}

// A scratch HOME and XDG folders for the browser, so no run touches the
// user's own.
export function scratchHome() {
  const base = process.env.QUILLET_BROWSER_SCRATCH || tmpdir();
  mkdirSync(base, { recursive: true });
  const home = mkdtempSync(join(base, "audit-"));
  for (const name of ["HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"]) process.env[name] = home;
  return { home, remove: () => rmSync(home, { recursive: true, force: true }) };
}

// served: [{ path, bytes, at }] of every answer, at = Date.now() when asked for.
export async function serveAudited(folder) {
  const served = [];
  const server = createServer(async (request, response) => {
    const asked = Date.now();
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(folder, path.endsWith("/") ? join(path, "index.html") : path);
    if (!file.startsWith(folder)) {
      response.writeHead(403).end();
      return;
    }
    const accepted = String(request.headers["accept-encoding"] || "");
    const headers = { "Content-Type": TYPES[extname(file)] || "application/octet-stream", Vary: "Accept-Encoding" };
    let body;
    for (const [suffix, encoding] of [[".br", "br"], [".gz", "gzip"]]) {
      if (body || !accepted.includes(encoding)) continue;
      try {
        if ((await stat(file + suffix)).isFile()) {
          body = await readFile(file + suffix);
          headers["Content-Encoding"] = encoding;
        }
      } catch (error) {
        // no copy: the file itself
      }
    }
    let modified;
    try {
      modified = (await stat(file)).mtime.toUTCString();
      body = body || (await readFile(file));
    } catch (error) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    // A copy the browser holds is confirmed, not sent again, as any host does.
    headers["Last-Modified"] = modified;
    headers["Cache-Control"] = "no-cache";
    if (request.headers["if-modified-since"] === modified) {
      response.writeHead(304, headers).end(() => served.push({ path, bytes: 0, at: asked }));
      return;
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(body, () => served.push({ path, bytes: body.length, at: asked }));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Lighthouse's scores (0..100) for the categories on one profile.
export async function lighthouseScores(url, formFactor, categories) {
  const { default: lighthouse } = await import("lighthouse");
  const chromeLauncher = await import("chrome-launcher");
  const chrome = await chromeLauncher.launch({ chromePath: chromiumPath(), chromeFlags: CHROMIUM_FLAGS });
  try {
    let config;
    if (formFactor === "desktop") config = (await import("lighthouse/core/config/desktop-config.js")).default;
    const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error",
                                           onlyCategories: categories }, config);
    const lhr = result.lhr;
    const scores = {};
    const failing = {};
    for (const name of categories) {
      const category = lhr.categories[name];
      scores[name] = Math.round(category.score * 100);
      failing[name] = category.auditRefs
        .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
        .map((ref) => `${ref.id} (${lhr.audits[ref.id].title})`);
    }
    return { scores, failing, lhr };
  } finally {
    await chrome.kill();
  }
}

export async function launchPuppeteer(home) {
  const { default: puppeteer } = await import("puppeteer-core");
  // A fresh profile each time: a first visit, with no service worker or
  // cache of an earlier run.
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_FLAGS.slice(1),
                            userDataDir: mkdtempSync(join(home, "profile-")) });
}

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const PHONE_LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                 isLandscape: true };
export const LAPTOP = { width: 1280, height: 720, deviceScaleFactor: 1 };

// axe-core's violations on the page at its first visit, in a viewport (a
// touch screen's has the touch controls from the first frame).
export async function axeViolations(url, home, viewport) {
  const { default: axe } = await import("axe-core");
  const browser = await launchPuppeteer(home);
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => window.Module && window.Module.firstFrameAt, { timeout: 60000 });
    // How to play opens in the frame after the first.
    await new Promise((r) => setTimeout(r, 500));
    await page.evaluate(axe.source);
    const result = await page.evaluate(() => window.axe.run(document));
    return result.violations.map((v) => ({
      id: v.id,
      help: v.help,
      nodes: v.nodes.map((n) => `${n.target.join(" ")}: ${n.failureSummary}`),
    }));
  } finally {
    await browser.close();
  }
}

// Lighthouse's mobile profile as DevTools applies it: 150 ms round trip,
// 1.6 Mbit/s down, 750 kbit/s up, the CPU slowed 4 times, a phone's screen.
export async function throttledFirstFrame(server, home, page, readyExpression) {
  const browser = await launchPuppeteer(home);
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
    const session = await tab.createCDPSession();
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", {
      offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8),
    });
    await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const from = server.served.length;
    await tab.goto(server.url + page, { waitUntil: "load", timeout: 120000 });
    await tab.waitForFunction(readyExpression, { timeout: 120000, polling: 50 });
    const { frame, origin } = await tab.evaluate(`({ frame: ${readyExpression}, origin: performance.timeOrigin })`);
    const frameAt = origin + frame;
    // Whatever the page fetches afterwards (the offline cache): until the
    // server has been quiet for three seconds.
    let count = -1;
    while (count !== server.served.length) {
      count = server.served.length;
      await new Promise((r) => setTimeout(r, 3000));
    }
    const answers = server.served.slice(from);
    const sum = (list) => list.reduce((total, answer) => total + answer.bytes, 0);
    return { firstFrameMs: frame, bytesBefore: sum(answers.filter((a) => a.at <= frameAt)), bytesAll: sum(answers),
             answers };
  } finally {
    await browser.close();
  }
}
