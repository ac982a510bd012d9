// One-off: frame callback time and fps of two builds in headless Chromium.
import { resolve } from "node:path";
import { Browser, KEYS } from "./devtools_pipe.mjs";
import { serveFolder } from "./static_server.mjs";
const TIMING = `
window.callbackMs = [];
const raf = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (cb) => raf((t) => { const s = performance.now(); cb(t); if (window.timing) callbackMs.push(performance.now() - s); });
`;
for (const dir of process.argv.slice(2)) {
  for (const mode of ["title", "play"]) {
    const server = await serveFolder(resolve(dir));
    const browser = await Browser.launch();
    const page = browser.page;
    await page.open(server.url, { width: 1280, height: 760, beforeLoad: TIMING });
    await page.waitFor("window.Module && Module.firstFrameAt", "first frame");
    await page.waitFrames(20);
    if (mode === "play") { await page.press(...KEYS.z); await page.waitFrames(30); }
    const r = await page.evaluate(`new Promise((done) => { callbackMs.length = 0; window.timing = true; const f0 = testFrames, t0 = performance.now();
      setTimeout(() => { window.timing = false; const ms = callbackMs.filter((x) => x > 0.05).sort((a, b) => a - b);
        done({ fps: (testFrames - f0) / ((performance.now() - t0) / 1000), median: ms[Math.floor(ms.length / 2)], p90: ms[Math.floor(ms.length * 0.9)], n: ms.length }); }, 8000); })`);
    console.log(`${dir} ${mode}: ${r.fps.toFixed(1)} fps, game callback median ${r.median.toFixed(2)} ms, p90 ${r.p90.toFixed(2)} ms (${r.n} callbacks)`);
    await browser.close();
    server.close();
  }
}
process.exit(0);
