// Frames per second and the time of the page's animation-frame callbacks,
// the game's (title, then playing after a z press) beside a floor page that
// only clears a canvas of the same size (web_floor.html), in one browser per
// engine: the same window, the same run, the load average beside each row.
//
//   node bench/web_fps.mjs WEB_BUILD_DIR SECONDS ENGINE...
//
// Prints "web_fps ENGINE SCENE FPS CALLBACK_MEAN_MS CALLBACK_MEDIAN_MS
// CALLBACK_P95_MS FRAMES LOAD1". The mean is the figure to compare: WebKit
// gives pages a clock in whole milliseconds, whose medians of a short
// callback are 0 or 1, while the mean of many rounded times stays true.
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { KEYS, launch } from "../tests/web/browsers.mjs";
import { serveFolder } from "../tests/web/static_server.mjs";

const [webDir, secondsText, ...engines] = process.argv.slice(2);
const seconds = Number(secondsText || 10);
const benchDir = dirname(new URL(import.meta.url).pathname);

// Times every animation-frame callback the page asks for (the game's main
// loop is one, the test's frame counter another, negligible) and keeps, per
// animation frame, the sum, once measuring is switched on.
const CALLBACK_TIMER = `
window.benchFrames = []; window.benchOn = false;
(function () {
  const request = window.requestAnimationFrame.bind(window);
  let frameTime = -1, spent = 0;
  window.requestAnimationFrame = (callback) => request((time) => {
    if (time !== frameTime) {
      if (frameTime >= 0 && window.benchOn) window.benchFrames.push(spent);
      frameTime = time;
      spent = 0;
    }
    const start = performance.now();
    try { callback(time); } finally { spent += performance.now() - start; }
  });
})();
`;

const MEASURE = `(async () => {
  await new Promise((r) => setTimeout(r, 2000));
  window.benchFrames.length = 0; window.benchOn = true;
  const frames = window.testFrames, start = performance.now();
  await new Promise((r) => setTimeout(r, ${seconds * 1000}));
  window.benchOn = false;
  const fps = ((window.testFrames - frames) * 1000) / (performance.now() - start);
  const times = window.benchFrames.slice().sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
  return { fps, mean, median: at(0.5), p95: at(0.95), frames: times.length };
})()`;

const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

async function measure(page, engine, scene) {
  const m = await page.evaluate(MEASURE);
  const ms = (t) => t.toFixed(2);
  console.log(`web_fps ${engine} ${scene} ${m.fps.toFixed(1)} ${ms(m.mean)} ${ms(m.median)} ${ms(m.p95)} ${m.frames} ${load()}`);
}

const game = await serveFolder(resolve(webDir));
const floor = await serveFolder(benchDir);
for (const engine of engines) {
  const browser = await launch(engine);
  try {
    const page = browser.page;
    const size = { width: 1280, height: 720, beforeLoad: CALLBACK_TIMER };
    await page.open(`${floor.url}web_floor.html`, size);
    await page.waitFrames(10);
    await measure(page, engine, "floor");
    await page.open(game.url, size);
    await page.waitFor("window.Module && Module.firstFrameAt && Module.savedWorldTaken", "the first frame", 300);
    await measure(page, engine, "title");
    await page.press(...KEYS.z);
    await page.waitFrames(10);
    await measure(page, engine, "playing");
  } finally {
    await browser.close();
  }
}
game.close();
floor.close();
