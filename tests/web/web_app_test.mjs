// The page as an installable web app that plays offline, in headless
// Chromium, one case per run:
//
//   node web_app_test.mjs WEB_BUILD_DIR ENGINE (install|offline|update) [OUTPUT_DIR]
//
// install: the browser finds nothing in the way of installing it, the
//   manifest's icons are the sizes it says, and the maskable icon keeps its
//   picture inside the circle every launcher's mask leaves.
// offline: after one visit the server is stopped; the page loads again, the
//   title draws and z starts play.
// update: a build with one changed byte in quillet.data, served where the
//   old one was: after the next visits the new cache serves the page and
//   the old cache is gone.
//
// Chromium only: the DevTools protocol reports installability, and the
// other engines' drivers here give no view of service workers or caches,
// so they skip these cases.
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { KEYS } from "./devtools_pipe.mjs";
import { caseName, check, except, runCases, save, webDir as webDirArgument } from "./run_case.mjs";
import { decodePng } from "./png_pixels.mjs";
import { serveFolder } from "./static_server.mjs";

const webDir = webDirArgument && resolve(webDirArgument);
const SOURCE_DIR = resolve(new URL("../..", import.meta.url).pathname);
const CHROMIUM_ONLY = {
  firefox: "its driver here reports neither installability nor service workers and caches",
  webkit: "its driver here reports neither installability nor service workers and caches",
};

function rgbaAt(image, x, y) {
  const i = (y * image.width + x) * 4;
  return Array.from(image.pixels.subarray(i, i + 4));
}

async function openGame(page, url) {
  await page.open(url, { width: 1280, height: 760 });
  await page.waitFor("window.Module && Module.firstFrameAt", "the first frame");
}

// Reloads and waits for the new document's first frame (never the old's).
async function reload(page, what) {
  await page.evaluate("window.beforeReload = true");
  await page.send("Page.reload");
  await page.waitFor("!window.beforeReload && window.Module && Module.firstFrameAt && document.readyState === 'complete'", what);
}

// The offline cache the page's service worker uses, once it controls the
// page and has stored every file: its name and how many files it holds.
async function waitForOfflineCache(page) {
  await page.waitFor("navigator.serviceWorker.controller !== null", "the service worker to control the page");
  await page.waitFor(`caches.keys().then(async (names) => names.length === 1 &&
    (await (await caches.open(names[0])).keys()).length > 0)`, "the offline cache");
  return page.evaluate("caches.keys().then(async (names) => [names[0], (await (await caches.open(names[0])).keys()).length])");
}

// The title's white strokes across the upper middle of the 16:9 picture.
async function titleStrokes(page) {
  const image = decodePng(await page.screenshot());
  const box = await page.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
  const vw = Math.min(box.width, (box.height * 16) / 9), vh = (vw * 9) / 16;
  const x0 = Math.floor(box.x + (box.width - vw) / 2 + 0.22 * vw), y0 = Math.floor(box.y + (box.height - vh) / 2 + 0.25 * vh);
  let n = 0;
  for (let y = y0; y < y0 + 0.27 * vh; y++)
    for (let x = x0; x < x0 + 0.56 * vw; x++) {
      const [r, g, b] = rgbaAt(image, x, y);
      if (r > 235 && g > 235 && b > 235) n++;
    }
  return n;
}

const cases = {
  install: except(CHROMIUM_ONLY, async (browser, server) => {
    const page = browser.page;
    await openGame(page, server.url);
    await waitForOfflineCache(page);
    const { installabilityErrors } = await page.send("Page.getInstallabilityErrors");
    check(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
    const { errors } = await page.send("Page.getAppManifest");
    check(errors.length === 0, `manifest errors: ${JSON.stringify(errors)}`);

    const manifest = JSON.parse(readFileSync(join(webDir, "manifest.webmanifest"), "utf8"));
    check(manifest.display === "fullscreen" && manifest.orientation === "landscape", "manifest display or orientation");
    const sizes = new Set();
    for (const icon of manifest.icons) {
      const image = decodePng(readFileSync(join(webDir, icon.src)));
      check(icon.sizes === `${image.width}x${image.height}`, `${icon.src} is ${image.width}x${image.height}, said ${icon.sizes}`);
      sizes.add(icon.sizes);
    }
    check(sizes.has("192x192") && sizes.has("512x512"), `icon sizes: ${[...sizes]}`);

    // Maskable: everything outside the central circle of 80 % of the side
    // is the flat background, opaque; inside is the picture.
    const maskable = manifest.icons.find((icon) => icon.purpose === "maskable");
    check(maskable, "no maskable icon");
    const image = decodePng(readFileSync(join(webDir, maskable.src)));
    const background = rgbaAt(image, 0, 0);
    check(background[3] === 255, "the maskable icon is not opaque");
    const centre = image.width / 2, radius = 0.4 * image.width;
    let outsideOff = 0, insideArt = 0, inside = 0;
    for (let y = 0; y < image.height; y++)
      for (let x = 0; x < image.width; x++) {
        const pixel = rgbaAt(image, x, y);
        const off = pixel.some((v, k) => Math.abs(v - background[k]) > 2);
        if (Math.hypot(x + 0.5 - centre, y + 0.5 - centre) > radius) outsideOff += off;
        else inside++, (insideArt += off);
      }
    check(outsideOff === 0, `${outsideOff} pixels of the maskable icon's picture lie outside its safe zone`);
    check(insideArt > 0.5 * inside, `the maskable icon's safe zone is mostly empty: ${insideArt} of ${inside}`);
    check(manifest.theme_color.toLowerCase() === `#${background.slice(0, 3).map((v) => v.toString(16).padStart(2, "0")).join("")}`,
      "the maskable icon's background is not the theme colour");

    // The Apple touch icon the page names: there, square and opaque.
    const apple = await page.evaluate("document.querySelector('link[rel=apple-touch-icon]').getAttribute('href')");
    const appleImage = decodePng(readFileSync(join(webDir, apple)));
    check(appleImage.width === appleImage.height && appleImage.width >= 180, `apple-touch-icon is ${appleImage.width}x${appleImage.height}`);
    check(rgbaAt(appleImage, 0, 0)[3] === 255, "apple-touch-icon is not opaque");
  }),

  offline: except(CHROMIUM_ONLY, async (browser, server) => {
    const page = browser.page;
    await openGame(page, server.url);
    const [name, count] = await waitForOfflineCache(page);
    const precached = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(webDir, "service_worker.js"), "utf8"))[1]);
    check(count === precached.length, `the cache ${name} holds ${count} of ${precached.length} files`);
    await server.close();
    await reload(page, "the first frame offline");
    await page.waitFrames(20);
    check((await titleStrokes(page)) > 1000, "no title offline");
    save("offline_title.png", await page.screenshot());
    await page.press(...KEYS.z);
    await page.waitFrames(30);
    check((await titleStrokes(page)) < 50, "z did not start play offline");
    save("offline_playing.png", await page.screenshot());
    const errors = page.console.filter((m) => m.type === "error").map((m) => m.text);
    check(errors.length === 0, `errors offline: ${JSON.stringify(errors)}`);
  }),

  // Served from a copy of the page's files, which it changes.
  update: except(CHROMIUM_ONLY, async (browser) => {
    const server = await serveFolder(copy);
    try {
      await publishAndTakeUpdate(browser.page, server);
    } finally {
      server.close();
    }
  }),
};

async function publishAndTakeUpdate(page, server) {
  await openGame(page, server.url);
  const [oldCache] = await waitForOfflineCache(page);
  // One byte of the jump sound's samples changes, and the build's own
  // step names the cache anew.
  const script = readFileSync(join(copy, "quillet.js"), "latin1");
  const entry = /"filename":\s*"\/data\/jump\.wav",\s*"start":\s*(\d+)/.exec(script);
  check(entry, "jump.wav's place in quillet.data not found");
  const data = readFileSync(join(copy, "quillet.data"));
  const at = Number(entry[1]) + 1000;
  data[at] ^= 0x5a;
  writeFileSync(join(copy, "quillet.data"), data);
  const worker = readFileSync(join(copy, "service_worker.js"), "utf8");
  const files = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]);
  execFileSync("cmake", [`-DWEB_DIR=${copy}`, `-DFILES=${files.join("|")}`,
    `-DTEMPLATE=${join(SOURCE_DIR, "platform/web/page/service_worker.js.in")}`,
    "-P", join(SOURCE_DIR, "platform/web/write_service_worker.cmake")]);
  const newCache = /const CACHE = "(.*)";/.exec(readFileSync(join(copy, "service_worker.js"), "utf8"))[1];
  check(newCache !== oldCache, `one changed byte kept the cache name ${oldCache}`);

  // The first visit after it fetches the new worker, which stores the new
  // files, takes over and drops the old cache; the second runs the new build.
  await reload(page, "the first frame after the new build was published");
  await page.waitFor(`caches.keys().then((names) => names.join() === ${JSON.stringify(newCache)})`, "the old cache to go", 120);
  await reload(page, "the first frame of the new build");
  const served = await page.evaluate(`Module.FS.readFile("/data/jump.wav")[1000]`);
  check(served === data[at], `the page still runs the old quillet.data (${served}, new ${data[at]})`);
  check((await page.evaluate("caches.keys().then((names) => names.join())")) === newCache, "more than the new cache is left");
}

// The update case changes files: it serves a copy of the page's files.
const copy = caseName === "update" ? mkdtempSync(join(tmpdir(), "quillet-web-")) : null;
if (copy) {
  const worker = readFileSync(join(webDir, "service_worker.js"), "utf8");
  for (const file of [...JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]), "service_worker.js"])
    cpSync(join(webDir, file), join(copy, file));
  process.on("exit", () => rmSync(copy, { recursive: true, force: true }));
}
await runCases("web_app_test.mjs", cases);
