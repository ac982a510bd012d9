// Start-up of the browser build in headless Chromium: from the page's
// navigation to its first presented frame (the animation frame after the
// game's first one), over RUNS fresh browsers; prints the median in ms.
//
//   node bench/web_startup.mjs WEB_BUILD_DIR RUNS
//
// The browser's own launch is not counted: the clock is the page's.
import { resolve } from "node:path";
import { Browser } from "../tests/web/devtools_pipe.mjs";
import { serveFolder } from "../tests/web/static_server.mjs";

const [webDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const server = await serveFolder(resolve(webDir));
const times = [];
for (let run = 0; run < runs; run++) {
  const browser = await Browser.launch();
  try {
    const page = browser.page;
    await page.open(server.url, {
      width: 1280,
      height: 760,
      beforeLoad: `window.addEventListener("load", () => {
        const shown = Module.onFirstFrame;
        Module.onFirstFrame = () => { shown(); requestAnimationFrame(() => (window.presentedAt = performance.now())); };
      });`,
    });
    await page.waitFor("window.presentedAt", "the first presented frame", 300);
    times.push(await page.evaluate("window.presentedAt"));
  } finally {
    await browser.close();
  }
}
server.close();
times.sort((a, b) => a - b);
console.log(`web_startup_ms ${times[Math.floor(times.length / 2)].toFixed(1)} runs ${times.map((t) => t.toFixed(0)).join(" ")}`);
