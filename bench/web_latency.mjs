// Input latency in the browsers: a trusted key press to the first animation
// frame whose picture changed, the game walking (Right and Left in turn)
// beside the floor page (web_floor.html?keys: the clear colour picked by the
// last key), each in the same browser, one browser per engine.
//
//   node bench/web_latency.mjs WEB_BUILD_DIR PRESSES ENGINE...
//
// PRESSES of each page, spread over WEB_LATENCY_LOADS (default 3) loads of
// it, the floor's and the game's in turn.
//
// The press is the engine's own trusted key event (DevTools' or WebDriver's
// key actions); its time is the keydown event's timeStamp, on the page's
// clock. A hook after the page's own animation-frame callback (the game's,
// or the floor's) reads the canvas back when it drew, and the first read
// that differs from the picture before the press (some pixels by more than
// 16 levels of a colour, as on the desktop) ends the measurement at the
// moment the read returned, on the same clock. Nothing is read before the press, so only the
// frames being measured pay for the read-back, in both pages alike.
//
// Where the engine has the Event Timing API (Chromium, Firefox), each
// keydown's duration, from the press to the presentation of the next frame
// painted after its handlers ran (in steps of 8 ms), is kept as well: the
// frame that reaches the screen, not only the frame that was drawn.
//
// Prints "web_latency ENGINE PAGE MEDIAN_MS COUNTED PRESSES LOAD1",
// "web_presented ENGINE PAGE MEDIAN_MS COUNT" where there is Event Timing,
// and the samples. With WEB_LATENCY_BEFORE=DIR, another build of the page
// is measured too, as the page "before".
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { KEYS, launch } from "../tests/web/browsers.mjs";
import { serveFolder } from "../tests/web/static_server.mjs";

const [webDir, pressesText, ...engines] = process.argv.slice(2);
const presses = Number(pressesText || 21);
const benchDir = dirname(new URL(import.meta.url).pathname);

const PROBE = `
window.latency = { state: "idle", reference: null, pressAt: -1, samples: [], pressTimes: [] };
{
  const request = window.requestAnimationFrame.bind(window);
  const drawn = () => (window.Module && Module.quilletFrame ? Module.quilletFrame.count : 0) + (window.floorFrames || 0);
  let gl = null, pixels = null;
  const read = () => {
    const canvas = document.getElementById("canvas");
    gl = gl || canvas.getContext("webgl");
    const size = canvas.width * canvas.height * 4;
    if (!pixels || pixels.length !== size) pixels = new Uint8Array(size);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return pixels;
  };
  const changed = (now, before) => {
    let differing = 0;
    for (let i = 0; i < now.length; i += 4) {
      if (Math.abs(now[i] - before[i]) > 16 || Math.abs(now[i + 1] - before[i + 1]) > 16 ||
          Math.abs(now[i + 2] - before[i + 2]) > 16) {
        if (++differing >= 4) return true;
      }
    }
    return false;
  };
  window.requestAnimationFrame = (callback) => request((time) => {
    const before = drawn();
    callback(time);
    if (drawn() === before) return;
    const l = window.latency;
    if (l.state === "arming") {
      l.reference = read().slice();
      l.pressAt = -1;
      l.state = "armed";
    } else if (l.state === "armed" && l.pressAt >= 0) {
      // The frame is ready once it could be read; the comparison after it
      // is the bench's own time (the floor's colour differs at the first
      // pixel, the game's walk somewhere down the picture).
      const pixels = read();
      const ready = performance.now();
      if (changed(pixels, l.reference)) {
        l.samples.push(ready - l.pressAt);
        l.state = "idle";
      }
    }
  });
  window.eventDurations = [];
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (e.name === "keydown" && window.latency.pressTimes.includes(e.startTime)) window.eventDurations.push(e.duration);
    }).observe({ type: "event", durationThreshold: 16, buffered: true });
  } catch (e) {
    window.eventDurations = null;
  }
  window.addEventListener("keydown", (event) => {
    const l = window.latency;
    if (l.state === "armed" && l.pressAt < 0) {
      l.pressAt = event.timeStamp;
      l.pressTimes.push(event.timeStamp);
    }
  }, true);
}
`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (sorted) => {
  const n = sorted.length;
  return n ? (n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2) : 0;
};
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

// One page load's walking presses: the drawn and the presented samples.
async function walk(page, count, settleMs) {
  for (let i = 0; i < count; ++i) {
    const key = i % 2 ? KEYS.left : KEYS.right;
    await page.evaluate(`window.latency.state = "arming"`);
    await page.waitFor(`window.latency.state === "armed"`, "the picture before the press", 30);
    // Anywhere in a frame.
    await sleep(50 + Math.random() * 17);
    await page.key("rawKeyDown", ...key);
    await sleep(250);
    await page.key("keyUp", ...key);
    await sleep(settleMs);
    await page.evaluate(`window.latency.state = "idle"`);
  }
  // Event Timing reports after the frame is presented.
  await sleep(200);
  return { drawn: await page.evaluate("window.latency.samples"), presented: await page.evaluate("window.eventDurations") };
}

function report(engine, name, all) {
  const drawn = all.flatMap((r) => r.drawn).sort((a, b) => a - b);
  console.log(`web_latency ${engine} ${name} ${median(drawn).toFixed(1)} ${drawn.length} ${presses} ${load()}`);
  console.log(`-- ${engine} ${name} samples (ms): ${drawn.map((s) => s.toFixed(1)).join(" ")}`);
  // WebKit observes no "event" entries at all.
  if (all.some((r) => r.presented === null) || all.every((r) => r.presented.length === 0)) return;
  const presented = all.flatMap((r) => r.presented).sort((a, b) => a - b);
  console.log(`web_presented ${engine} ${name} ${median(presented).toFixed(1)} ${presented.length}`);
  console.log(`-- ${engine} ${name} press to presented, by page load (Event Timing, ms): ${all.map((r) => r.presented.join(" ")).join(" | ")}`);
}

const game = await serveFolder(resolve(webDir));
const floor = await serveFolder(benchDir);
const before = process.env.WEB_LATENCY_BEFORE ? await serveFolder(resolve(process.env.WEB_LATENCY_BEFORE)) : null;
const pages = [["walk", game], ...(before ? [["before", before]] : [])];
// Chromium presents a page's frames one frame sooner or later from one page
// load to the next, the floor page's as much as the game's
// (notes/chromium_input_latency.md): each page is loaded LOADS times, in
// turn with the other, and its presses spread over the loads.
const loads = Number(process.env.WEB_LATENCY_LOADS || 3);
const perLoad = Math.max(1, Math.round(presses / loads));
for (const engine of engines) {
  const browser = await launch(engine);
  try {
    const page = browser.page;
    const size = { width: 1280, height: 720, beforeLoad: PROBE };
    const results = { floor: [] };
    for (const [name] of pages) results[name] = [];
    for (let round = 0; round < loads; ++round) {
      await page.open(`${floor.url}web_floor.html?keys`, size);
      await page.waitFrames(10);
      results.floor.push(await walk(page, perLoad, 300));
      for (const [name, server] of pages) {
        await page.open(server.url, size);
        await page.waitFor("window.Module && Module.firstFrameAt && Module.savedWorldTaken", "the first frame", 300);
        await page.press(...KEYS.z);
        await sleep(1500);
        results[name].push(await walk(page, perLoad, 2000));
      }
    }
    for (const name of Object.keys(results)) report(engine, name, results[name]);
  } finally {
    await browser.close();
  }
}
game.close();
floor.close();
if (before) before.close();
