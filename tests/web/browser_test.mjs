// The browser build in real browsers, one case in one engine per run:
//
//   node browser_test.mjs WEB_BUILD_DIR ENGINE CASE [OUTPUT_DIR]
//   node browser_test.mjs --list
//
// Each case serves the built page from 127.0.0.1, opens it in a fresh
// browser (chromium, firefox or webkit: browsers.mjs, run_case.mjs) and
// checks from outside the game what a player would see and hear: the
// console, screenshots read pixel by pixel, the page's scroll position and a
// tap on its Web Audio graph. Exit status 0 when the case holds.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { KEYS, launch } from "./browsers.mjs";
import { soundSamples } from "./game_sounds.mjs";
import { serveFolder } from "./static_server.mjs";
import { decodePng, pixelAt } from "./png_pixels.mjs";
import { check, engine, except, runCases, save, webDir } from "./run_case.mjs";

// A tap on the page's audio graph: whatever the page connects to the
// context's output is also fed to an audio worklet of the test's, which runs
// on the audio thread (so it misses nothing however busy the page is) and
// posts every sample that reaches the output, from the first sound on.
const AUDIO_TAP = `
window.audioTap = { left: [], right: [] };
(function () {
  const code = \`registerProcessor("test-tap", class extends AudioWorkletProcessor {
    constructor() { super(); this.started = false; }
    process(inputs) {
      const input = inputs[0];
      if (input.length === 2 && (this.started || input[0].some((s) => s !== 0))) {
        this.started = true;
        this.port.postMessage([input[0].slice(), input[1].slice()]);
      }
      return true;
    }
  });\`;
  const url = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
  const TapNode = AudioWorkletNode;  // kept: a case hides it from the page
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const node = this;
      node.context.audioWorklet.addModule(url).then(() => {
        const tap = new TapNode(node.context, "test-tap", { channelCount: 2, channelCountMode: "explicit" });
        tap.port.onmessage = (event) => {
          if (audioTap.left.length > 400000) return;
          for (const s of event.data[0]) audioTap.left.push(s);
          for (const s of event.data[1]) audioTap.right.push(s);
        };
        connect.call(node, tap);
        window.audioTapReady = true;
      });
    }
    return result;
  };
})();
`;

// A scripted pad in place of the browser's Gamepad API: the test sets
// testPad's buttons (standard-layout numbers), axes, mapping and whether it
// is plugged in; each navigator.getGamepads() reports it afresh, a snapshot
// as browsers give, with an empty slot where it was once unplugged.
const SCRIPTED_PAD = `
window.testPad = { plugged: false, mapping: "standard", buttons: new Array(17).fill(false), axes: [0, 0, 0, 0] };
Object.defineProperty(navigator, "getGamepads", { configurable: true, value: function () {
  const t = window.testPad;
  const pad = t.plugged ? { id: "Scripted pad", index: 0, connected: true, mapping: t.mapping,
    timestamp: performance.now(), axes: t.axes.slice(),
    buttons: t.buttons.map((down) => ({ pressed: down, touched: down, value: down ? 1 : 0 })) } : null;
  return [pad, null, null, null];
} });
`;

// The how-to panel stays closed unless a case asks for it (as after a
// player closed it once), so the picture has the page to itself.
const HOW_TO_CLOSED = `try { localStorage.setItem("quillet.howToClosed", "1"); } catch (e) {}`;

async function openGame(browser, server, { width = 1280, height = 760, beforeLoad = "", howTo = false } = {}) {
  const page = browser.page;
  await page.open(server.url, { width, height, beforeLoad: (howTo ? "" : HOW_TO_CLOSED) + beforeLoad });
  // The game takes input once the saved world's answer is in.
  await page.waitFor("window.Module && Module.firstFrameAt && Module.savedWorldTaken", "the first frame");
  await page.waitFrames(10);
  return page;
}

// The canvas rectangle in CSS pixels and its backing size.
async function canvasBox(page) {
  return page.evaluate(`(() => { const c = document.getElementById("canvas"); const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixelWidth: c.width, pixelHeight: c.height }; })()`);
}

// The largest centred 16:9 rectangle of the canvas, the renderer's rule.
function viewportOf(box) {
  const w = Math.round(box.width), h = Math.round(box.height);
  if (w / h < 16 / 9) {
    const vh = Math.floor(w / (16 / 9));
    return { x: box.x, y: box.y + Math.floor((h - vh) / 2), width: w, height: vh };
  }
  const vw = Math.floor(h * (16 / 9));
  return { x: box.x + Math.floor((w - vw) / 2), y: box.y, width: vw, height: h };
}

// Mean colour of each cell of a cols x rows grid over a rectangle.
function cellMeans(image, rect, cols, rows) {
  const means = [];
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      const x0 = Math.floor(rect.x + (c * rect.width) / cols), x1 = Math.floor(rect.x + ((c + 1) * rect.width) / cols);
      const y0 = Math.floor(rect.y + (r * rect.height) / rows), y1 = Math.floor(rect.y + ((r + 1) * rect.height) / rows);
      const sum = [0, 0, 0];
      for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) pixelAt(image, x, y).forEach((v, i) => (sum[i] += v));
      const n = (x1 - x0) * (y1 - y0);
      means.push(sum.map((v) => v / n));
    }
  }
  return means;
}

function countPixels(image, rect, test) {
  let n = 0;
  for (let y = Math.floor(rect.y); y < rect.y + rect.height; y++)
    for (let x = Math.floor(rect.x); x < rect.x + rect.width; x++) if (test(pixelAt(image, x, y))) n++;
  return n;
}

function part(view, fx, fy, fw, fh) {
  return { x: view.x + view.width * fx, y: view.y + view.height * fy, width: view.width * fw, height: view.height * fh };
}

// Where the title's name is written, in the picture's fractions.
const TITLE_TEXT = (view) => part(view, 0.22, 0.25, 0.56, 0.27);

// IndexedDB's answer to the saved world's read held back until the test
// calls releaseStorage(): the database is open, the read is done, and the
// page hears of it only then, as from a slow disk. Only while the origin's
// localStorage says so: a page the service worker serves from its cache
// carries the script the first visit had (WebKit's is in the HTML).
const HOLD_STORAGE = `localStorage.setItem("quillet.test.holdStorage", "1")`;
const STORAGE_HELD = `
(function () {
  if (localStorage.getItem("quillet.test.holdStorage") !== "1") return;
  const get = IDBObjectStore.prototype.get;
  let held = null;
  window.storageHeld = true;
  window.releaseStorage = () => { window.storageHeld = false; if (held) held(); };
  IDBObjectStore.prototype.get = function (...args) {
    const request = get.apply(this, args);
    let handler = null;
    Object.defineProperty(request, "onsuccess", { configurable: true, get: () => handler, set: (f) => { handler = f; } });
    request.addEventListener("success", (event) => {
      const deliver = () => handler && handler.call(request, event);
      if (window.storageHeld) held = deliver;
      else deliver();
    });
    return request;
  };
})();
`;

// Every keydown's defaultPrevented once all the page's handlers have run
// (the game's listen on the window's capture phase, this one bubbles last).
const KEY_LOG = `window.keyLog = {};
window.addEventListener("keydown", (e) => { window.keyLog[e.key] = e.defaultPrevented; });`;

// [key, code, modifiers, cancelled while the game runs]: the game's keys,
// then keys and combinations that must stay the browser's.
const KEY_POLICY = [
  ["ArrowLeft", "ArrowLeft", {}, true], ["ArrowRight", "ArrowRight", {}, true], ["ArrowUp", "ArrowUp", {}, true],
  ["ArrowDown", "ArrowDown", {}, true], [" ", "Space", {}, true], ["z", "KeyZ", {}, true], ["x", "KeyX", {}, true],
  ["S", "KeyS", { shiftKey: true }, true], ["F3", "F3", {}, true], ["F4", "F4", {}, true], ["F5", "F5", {}, true],
  ["Escape", "Escape", {}, false], ["F1", "F1", {}, false], ["F2", "F2", {}, false], ["F12", "F12", {}, false],
  ["a", "KeyA", {}, false], ["Tab", "Tab", {}, false],
  ["r", "KeyR", { ctrlKey: true }, false], ["ArrowLeft", "ArrowLeft", { altKey: true }, false],
  ["s", "KeyS", { ctrlKey: true }, false], ["F5", "F5", { ctrlKey: true }, false], ["z", "KeyZ", { metaKey: true }, false],
];

// The text of the page's message, or null while none shows.
function messageShown(page) {
  return page.evaluate(`(() => { const m = document.getElementById("message");
    return m.hidden ? null : m.textContent.replace(/\\s+/g, " ").trim(); })()`);
}

// Audio starts with the first key press, and the jump's own samples reach
// the page's output, through the page's audio worklet or, where the page has
// none, through buffers scheduled on the context's clock.
async function hearTheJump(browser, server, { beforeLoad = "", worklet = true } = {}) {
  const page = await openGame(browser, server, { beforeLoad: AUDIO_TAP + beforeLoad });
  // The context comes with the first gesture (here a key the game does not
  // use), and the test's tap with the context.
  await page.waitFrames(10);
  check((await page.evaluate("Module.quilletAudio ? Module.quilletAudio.context.state : 'none'")) !== "running",
    "audio ran before a gesture");
  await page.press(...KEYS.r);
  await page.waitFor("window.audioTapReady", "the test's audio tap");
  await page.waitFor("Module.quilletAudio && Module.quilletAudio.context.state === 'running'", "the audio to start");
  await page.press(...KEYS.z);
  check((await page.evaluate("Module.quilletAudio.context.sampleRate")) === 48000, "not 48 kHz");
  check((await page.evaluate("Module.quilletAudio.worklet !== null")) === worklet,
    worklet ? "the sound does not go through the audio worklet" : "an audio worklet without AudioWorkletNode");
  // The second jump must not overlap the first. The output can stall (in
  // WebKit, for up to a second after it starts) and the page mixes no
  // further ahead than its queue holds, so neither frames nor the tap's
  // length (gaps of silence included) say the first jump was heard: its
  // sounding samples do.
  const sounding = soundSamples("jump.wav").filter((s) => s !== 0).length;
  await page.waitFor(`audioTap.left.filter((s) => s !== 0).length >= ${sounding}`, "the first jump to be heard");
  await page.press(...KEYS.z, 6);
  await page.waitFor("audioTap.left.length >= 48000", "a second of output from the first sound on");
  const left = await page.evaluate("audioTap.left");
  const right = await page.evaluate("audioTap.right");
  const samples = soundSamples("jump.wav");
  const first = samples.findIndex((s) => s !== 0);
  const heard = left.findIndex((s) => s !== 0);
  // Web Audio places a buffer to a fraction of a frame and interpolates, so
  // the first sample heard may be a whisper of the file's first: try the
  // nearest alignments. A page starved of animation frames leaves gaps of
  // silence between buffers (never other samples): they are skipped.
  let reached = 0;
  let worst = Infinity;
  let stoppedAt = heard;
  for (let shift = -2; shift <= 2 && reached < samples.length; shift++) {
    let j = first;
    let error = 0;
    let i = heard + shift;
    for (; i >= 0 && i < left.length && j < samples.length; i++) {
      const offBy = Math.max(Math.abs(left[i] - samples[j]), Math.abs(right[i] - samples[j]));
      if (offBy < 1e-4) j++;
      else if (left[i] !== 0 || right[i] !== 0) {
        error = offBy;
        break;
      }
    }
    if (j > reached) [reached, worst, stoppedAt] = [j, error, i];
  }
  // Where it went wrong, in steps of 1/32768: the twelve samples heard up to
  // there (left, right) and the file's twelve it had matched.
  const steps = (values, to) => values.slice(Math.max(0, to - 12), to + 4).map((v) => Math.round(v * 3276800) / 100);
  check(reached === samples.length,
    `the jump reached the output up to sample ${reached - first} of ${samples.length - first}, then off by ${worst}` +
      ` (${worst * 32768} steps); output ${stoppedAt - heard} samples after the first heard: left ` +
      `${JSON.stringify(steps(left, stoppedAt))}, right ${JSON.stringify(steps(right, stoppedAt))}; the file: ` +
      `${JSON.stringify(steps(samples, reached))}`);
}

const cases = {
  // No console errors, the eight type-size lines first, and the memory the
  // page started with is still all it has (the blocks fit without growth).
  async loads(browser, server) {
    const page = await openGame(browser, server);
    await page.waitFrames(30);
    const lines = page.console.map((m) => m.text);
    const sizes = ["u8 :1", "u16 :2", "u32 :4", "u64 :8", "i8 :1", "i16 :2", "i32 :4", "i64 :8"];
    check(JSON.stringify(lines.slice(0, 8)) === JSON.stringify(sizes), `type sizes: ${JSON.stringify(lines)}`);
    const errors = page.console.filter((m) => m.type === "error" || m.type === "assert").map((m) => m.text);
    check(errors.length === 0 && page.errors.length === 0, `errors: ${JSON.stringify([...errors, ...page.errors])}`);
    check((await page.evaluate("Module.HEAP8.length")) === 64 * 1024 * 1024, "the heap grew while playing");
    check(!(await page.evaluate("document.getElementById('message').offsetParent")), "a message shows");
  },

  // The title picture (its planet) and the white title strokes, by pixels.
  async title(browser, server) {
    const page = await openGame(browser, server);
    await page.waitFrames(20);
    const png = await page.screenshot();
    save("title.png", png);
    const image = decodePng(png);
    const view = viewportOf(await canvasBox(page));
    // The name in white strokes across the upper middle of the picture.
    const white = countPixels(image, TITLE_TEXT(view), ([r, g, b]) => r > 235 && g > 235 && b > 235);
    check(white > 0.03 * view.width * view.height * 0.56 * 0.27, `white title strokes: ${white} pixels`);
    // The planet's warm bands in the lower right, the night sky elsewhere.
    const warm = countPixels(image, part(view, 0.65, 0.62, 0.2, 0.2), ([r, g, b]) => r > 150 && r > g + 20 && g > b);
    check(warm > 0.5 * view.width * view.height * 0.2 * 0.2, `planet pixels: ${warm}`);
    const sky = cellMeans(image, part(view, 0.15, 0.6, 0.3, 0.2), 1, 1)[0];
    check(sky[2] > sky[0] && sky[2] > 15 && sky[2] < 120, `night sky: ${sky}`);
  },

  // z starts play; the player stands still without keys and moves away
  // from where it stood while Right is held.
  async play(browser, server) {
    const page = await openGame(browser, server);
    const view = viewportOf(await canvasBox(page));
    await page.press(...KEYS.z);
    await page.waitFrames(60);
    const player = part(view, 0.47, 0.6, 0.06, 0.1); // the start position, centred by the camera
    const before = decodePng(await page.screenshot());
    await page.waitFrames(30);
    const still = decodePng(await page.screenshot());
    const title = countPixels(before, TITLE_TEXT(view), ([r, g, b]) => r > 235 && g > 235 && b > 235);
    check(title < 50, "the title is still shown after z");
    const difference = (a, b) => cellMeans(a, player, 4, 4).reduce((sum, m, i) =>
      sum + m.reduce((s, v, k) => s + Math.abs(v - cellMeans(b, player, 4, 4)[i][k]), 0), 0) / 48;
    check(difference(before, still) < 2, `the player's place changed without a key: ${difference(before, still)}`);
    await page.key("rawKeyDown", ...KEYS.right);
    await page.waitFrames(45);
    await page.key("keyUp", ...KEYS.right);
    await page.waitFrames(5);
    const png = await page.screenshot();
    save("walked.png", png);
    const moved = difference(before, decodePng(png));
    check(moved > 10, `holding Right left the player's place as it was: ${moved}`);
    // A key held while the page loses focus is let go: the player stops.
    await page.key("rawKeyDown", ...KEYS.left);
    await page.waitFrames(10);
    await page.evaluate("window.dispatchEvent(new FocusEvent('blur')); 1");
    await page.waitFrames(5);
    const stopped = cellMeans(decodePng(await page.screenshot()), view, 16, 9);
    await page.waitFrames(30);
    const later = cellMeans(decodePng(await page.screenshot()), view, 16, 9);
    const drift = later.reduce((s, m, i) => s + m.reduce((t, v, k) => t + Math.abs(v - stopped[i][k]), 0), 0) / (16 * 9 * 3);
    check(drift < 1, `Left still acts after the page lost focus: the picture moved by ${drift}`);
    await page.key("keyUp", ...KEYS.left);
  },

  // A scripted pad drives the game as keys do: A (button 0) starts play
  // from the title, the stick pushed right (axis 0 at 1) walks the player
  // off its place, and letting go of the stick, or unplugging the pad while
  // it holds Left, stops the player. A pad not laid out in the standard way
  // is left alone: its A does not start the game.
  async gamepad(browser, server) {
    const page = await openGame(browser, server, { beforeLoad: SCRIPTED_PAD });
    const view = viewportOf(await canvasBox(page));
    const titleStrokes = async () =>
      countPixels(decodePng(await page.screenshot()), TITLE_TEXT(view), ([r, g, b]) => r > 235 && g > 235 && b > 235);
    const setPad = (change) => page.evaluate(`(() => { ${change}; return 1; })()`);
    await setPad("testPad.plugged = true; testPad.mapping = ''; testPad.buttons[0] = true");
    await page.waitFrames(30);
    check((await titleStrokes()) > 1000, "a pad of unknown layout started the game");
    await setPad("testPad.buttons[0] = false; testPad.mapping = 'standard'");
    await page.waitFrames(3);
    await setPad("testPad.buttons[0] = true");
    await page.waitFrames(3);
    await setPad("testPad.buttons[0] = false");
    await page.waitFrames(60);
    const titleLeft = await titleStrokes();
    check(titleLeft < 50, `the title is still shown after A: ${titleLeft} white pixels`);

    const player = part(view, 0.47, 0.6, 0.06, 0.1);
    const before = decodePng(await page.screenshot());
    save("pad_before.png", await page.screenshot());
    const difference = (a, b) => cellMeans(a, player, 4, 4).reduce((sum, m, i) =>
      sum + m.reduce((s, v, k) => s + Math.abs(v - cellMeans(b, player, 4, 4)[i][k]), 0), 0) / 48;
    await setPad("testPad.axes[0] = 1");
    await page.waitFrames(45);
    await setPad("testPad.axes[0] = 0");
    await page.waitFrames(5);
    const png = await page.screenshot();
    save("pad_walked.png", png);
    const moved = difference(before, decodePng(png));
    check(moved > 10, `the stick held right left the player's place as it was: ${moved}`);
    const changedPixels = (a, b) => {
      let n = 0;
      for (let y = view.y; y < view.y + view.height; y++)
        for (let x = view.x; x < view.x + view.width; x++) {
          const [p, q] = [pixelAt(a, x, y), pixelAt(b, x, y)];
          if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60) n++;
        }
      return n;
    };
    // The stick let go: nothing moves on.
    await page.waitFrames(30);
    const stillWalking = changedPixels(decodePng(png), decodePng(await page.screenshot()));
    check(stillWalking < 50, `the stick let go still walks: ${stillWalking} pixels changed`);
    // The pad unplugged while the D-pad holds Left (the player starts from
    // the right wall, far from the left one): it walks, then stops.
    await setPad("testPad.buttons[14] = true");
    await page.waitFrames(8);
    await setPad("testPad.plugged = false");
    // Long enough for a screenshot a paint behind (Firefox, WebKit) to show
    // the player at rest; a Left still held would walk on for the next 30.
    await page.waitFrames(15);
    const unplugged = decodePng(await page.screenshot());
    await page.waitFrames(30);
    const unpluggedPng = await page.screenshot();
    save("pad_unplugged.png", unpluggedPng);
    const after = decodePng(unpluggedPng);
    const walkedLeft = changedPixels(decodePng(png), unplugged);
    check(walkedLeft > 500, `the D-pad's Left did not move the player: ${walkedLeft} pixels changed`);
    const stillGoing = changedPixels(unplugged, after);
    check(stillGoing < 50, `Left still acts after the pad was unplugged: ${stillGoing} pixels changed`);
    const errors = page.console.filter((m) => m.type === "error" || m.type === "assert").map((m) => m.text);
    check(errors.length === 0 && page.errors.length === 0, `errors: ${JSON.stringify([...errors, ...page.errors])}`);
  },

  // F5 reloads the images and sounds from the packaged files (damaged here,
  // so the reload shows in the diagnostics and the fallback picture) while
  // the page stays; arrows and space do not scroll the page.
  async keys(browser, server) {
    const page = await openGame(browser, server);
    await page.evaluate(`window.stayed = true;
      document.documentElement.style.overflow = "auto"; document.body.style.overflow = "visible";
      const canvas = document.getElementById("canvas");
      canvas.style.flex = "0 0 " + canvas.getBoundingClientRect().height + "px";
      const tall = document.createElement("div"); tall.style.flex = "0 0 3000px"; document.body.appendChild(tall);
      window.prevented = {};
      window.addEventListener("keydown", (e) => { window.prevented[e.key] = e.defaultPrevented; });
      Module.FS.writeFile("/data/tile_01.png", new Uint8Array([1, 2, 3, 4]));
      Module.FS.writeFile("/data/jump.wav", new Uint8Array(10));`);
    for (const k of [KEYS.down, KEYS.right, KEYS.left, KEYS.up, KEYS.space]) await page.press(...k, 2);
    check((await page.evaluate("window.scrollY")) === 0, "a game key scrolled the page");
    // The page can scroll (so a default action would have shown); that the
    // browser's action was taken from the keys is what defaultPrevented says.
    check((await page.evaluate("window.scrollBy(0, 50), window.scrollY")) > 0, "the page cannot scroll at all");
    await page.evaluate("window.scrollTo(0, 0)");
    const before = page.console.length;
    // The fallback image is a green and magenta pattern; the game shows none.
    const view = viewportOf(await canvasBox(page));
    const pattern = (image) => countPixels(image, view, ([r, g, b]) => g > r + 40 && g > b + 40);
    check(pattern(decodePng(await page.screenshot())) === 0, "the fallback pattern shows before the reload");
    await page.press(...KEYS.f5);
    await page.waitFrames(10);
    // F11 twice: into the canvas's fullscreen and back, nothing of the browser's.
    for (const k of [KEYS.f3, KEYS.f11, KEYS.f11]) await page.press(...k, 2);
    for (const key of ["ArrowDown", "ArrowRight", "ArrowLeft", "ArrowUp", " ", "F5", "F3", "F11"])
      check((await page.evaluate(`window.prevented[${JSON.stringify(key)}]`)) === true, `${key} reached the browser`);
    check((await page.evaluate("window.stayed")) === true, "F5 reloaded the page");
    const after = page.console.slice(before).map((m) => m.text).join("\n");
    check(after.includes("Failed to load image: 'data/tile_01.png'"), `no image reload: ${after}`);
    check(/jump\.wav/.test(after), `no sound reload: ${after}`);
    const png = await page.screenshot();
    save("reloaded.png", png);
    // The tiles now show the fallback pattern in place of their stone.
    const shown = pattern(decodePng(png));
    check(shown > 0.005 * view.width * view.height, `the fallback pattern covers only ${shown} pixels`);
  },

  // The sound, through the page's audio worklet (where the audio thread
  // pulls the game's buffers).
  async audio(browser, server) {
    await hearTheJump(browser, server);
  },

  // The sound on a page without AudioWorklet (an insecure origin, an older
  // browser): buffers scheduled on the context's clock.
  audio_scheduled: except({
    firefox: "a fault of that path, seen only there: under load the page's view of the context's clock stands still for up to 0.1 s while the audio thread runs on, and a buffer scheduled ahead of it can start in the audio thread's past, where Firefox skips what has passed; the worklet path (the audio case) is what Firefox plays",
  }, async (browser, server) => {
    await hearTheJump(browser, server, { beforeLoad: "delete window.AudioWorkletNode;\n", worklet: false });
  }),

  // A tall and a wide page: the same picture, scaled into the largest
  // centred 16:9 area, black bars around it, the canvas in device pixels.
  async aspect(browser, server) {
    const page = await openGame(browser, server);
    const reference = decodePng(await page.screenshot());
    const referenceMeans = cellMeans(reference, viewportOf(await canvasBox(page)), 16, 9);
    for (const [width, height] of [[600, 1000], [1600, 520]]) {
      await page.resize(width, height);
      await page.waitFrames(15);
      const box = await canvasBox(page);
      const png = await page.screenshot();
      save(`page_${width}x${height}.png`, png);
      const image = decodePng(png);
      const view = viewportOf(box);
      const means = cellMeans(image, view, 16, 9);
      const off = means.reduce((s, m, i) => s + m.reduce((t, v, k) => t + Math.abs(v - referenceMeans[i][k]), 0), 0) / (16 * 9 * 3);
      check(off < 6, `${width}x${height}: the picture differs from the 16:9 reference by ${off}`);
      const bars = width < height
        ? [{ x: box.x, y: box.y, width: box.width, height: view.y - box.y - 1 },
           { x: box.x, y: view.y + view.height + 1, width: box.width, height: box.y + box.height - view.y - view.height - 2 }]
        : [{ x: box.x, y: box.y, width: view.x - box.x - 1, height: box.height },
           { x: view.x + view.width + 1, y: box.y, width: box.x + box.width - view.x - view.width - 2, height: box.height }];
      for (const bar of bars) {
        check(bar.width > 20 && bar.height > 20, `${width}x${height}: no room for bars`);
        const lit = countPixels(image, bar, ([r, g, b]) => r + g + b > 6);
        check(lit === 0, `${width}x${height}: ${lit} lit pixels in a bar`);
      }
    }
  },

  // Two device pixels per CSS pixel: the canvas is backed in device pixels.
  pixel_ratio: except({ webkit: "classic WebDriver cannot set the device pixel ratio" }, async (browser, server) => {
    const page = await openGame(browser, server);
    await page.resize(800, 500, 2);
    await page.waitFrames(10);
    const dense = await canvasBox(page);
    check(dense.pixelWidth === Math.round(dense.width * 2) && dense.pixelHeight === Math.round(dense.height * 2),
      `device pixel ratio 2: canvas ${dense.pixelWidth}x${dense.pixelHeight} for ${dense.width}x${dense.height}`);
  }),

  // Escape is the browser's in a page: the run goes on (the player still
  // walks, no message shows) and the browser's own action is not taken away.
  async escape(browser, server) {
    const page = await openGame(browser, server, { beforeLoad: KEY_LOG });
    const view = viewportOf(await canvasBox(page));
    await page.press(...KEYS.z);
    await page.waitFrames(60);
    await page.press(...KEYS.escape);
    await page.waitFrames(20);
    check((await messageShown(page)) === null, `a message shows after Escape: ${await messageShown(page)}`);
    check((await page.evaluate("keyLog.Escape")) === false, "the page cancelled Escape");
    const before = decodePng(await page.screenshot());
    await page.key("rawKeyDown", ...KEYS.right);
    await page.waitFrames(45);
    await page.key("keyUp", ...KEYS.right);
    await page.waitFrames(5);
    const after = decodePng(await page.screenshot());
    const player = part(view, 0.47, 0.6, 0.06, 0.1);
    const moved = cellMeans(before, player, 4, 4).reduce((sum, m, i) =>
      sum + m.reduce((t, v, k) => t + Math.abs(v - cellMeans(after, player, 4, 4)[i][k]), 0), 0) / 48;
    check(moved > 10, `the run did not go on after Escape: the player's place changed by ${moved}`);
  },

  // From the first paint the page shows the name and a bar that fills as
  // the three files arrive (on a slow link), all three asked for at once;
  // the bar goes with the first frame.
  async loading(browser, server) {
    const page = browser.page;
    // Each of the game's files at 100 KiB a second, quillet.data held at
    // its middle until the bar has been looked at, so a busy machine cannot
    // miss the moment.
    let release;
    const held = new Promise((r) => (release = r));
    const slow = await serveFolder(resolve(webDir), (path) =>
      /^\/quillet\./.test(path) ? { rate: 100 * 1024, holdAt: path === "/quillet.data" ? 100000 : Infinity, until: held }
        : undefined);
    // Sampled on a timer, not on animation frames: a browser drawing in
    // software may draw none for seconds while it starts.
    const sampler = `window.loadingSamples = [];
      const sampling = setInterval(() => {
        const bar = document.getElementById("progress"), box = document.getElementById("loading");
        if (bar && box) loadingSamples.push({ shown: !box.hidden && box.getBoundingClientRect().height > 0,
          determinate: bar.position >= 0, value: bar.value, max: bar.max, first: !!(window.Module && Module.firstFrameAt) });
        if (window.Module && Module.firstFrameAt) clearInterval(sampling);
      }, 20);`;
    await page.open(slow.url, { width: 1280, height: 760, beforeLoad: HOW_TO_CLOSED + sampler });
    await page.waitFor(`(() => { const b = document.getElementById("progress");
      return b && b.position > 0.25 && b.position < 0.9; })()`, "the bar a quarter of the way", 300);
    const position = () => page.evaluate("document.getElementById('progress').position");
    const from = await position();
    // WebKit's screenshot is the last picture it drew, which may be older
    // than the bar as the page last set it: two animation frames draw it.
    await page.waitFrames(2);
    const png = await page.screenshot();
    const to = await position();
    save("loading.png", png);
    const box = await page.evaluate(`(() => { const r = document.getElementById("progress").getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
    const image = decodePng(png);
    const inner = { x: box.x + 2, y: box.y + box.height / 2 - 2, width: box.width - 4, height: 4 };
    const filled = countPixels(image, inner, ([r, g, b]) => r > 180 && g > 130 && b < 140);
    const empty = countPixels(image, inner, ([r, g, b]) => b > r && r < 60);
    const drawn = filled / (filled + empty);
    check(filled + empty > 3 * inner.width && drawn > from - 0.05 && drawn < to + 0.05,
      `the bar shows ${filled} filled and ${empty} empty pixels for ${from}..${to} of the download`);
    const title = await page.evaluate("document.querySelector('#loading .title').textContent");
    check(title === "QUILLET", `the loading screen says ${title}`);
    release();

    await page.waitFor("window.Module && Module.firstFrameAt", "the first frame", 300);
    const samples = await page.evaluate("loadingSamples");
    check(samples.length > 0 && samples[0].shown && !samples[0].first, "the bar does not show from the first paint");
    const before = samples.filter((x) => !x.first);
    check(before.every((x) => x.shown), "the bar went before the first frame");
    const between = before.filter((x) => x.determinate && x.value > 0 && x.value < x.max);
    check(between.length >= 1, "the bar showed no value between empty and full");
    for (let i = 1; i < before.length; i++) {
      if (before[i].determinate && before[i - 1].determinate)
        check(before[i].value >= before[i - 1].value, "the bar went backwards");
    }
    check((await page.evaluate("document.getElementById('loading').hidden")) === true, "the bar stays after the first frame");
    const timing = await page.evaluate(`["quillet.js", "quillet.wasm", "quillet.data"].map((name) => {
      const entry = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/" + name));
      return entry ? [entry.startTime, entry.responseEnd] : null; })`);
    check(timing.every((t) => t), `a file was not fetched by the page: ${JSON.stringify(timing)}`);
    const lastStart = Math.max(...timing.map((t) => t[0])), firstEnd = Math.min(...timing.map((t) => t[1]));
    check(lastStart < firstEnd, `the downloads did not start together: ${JSON.stringify(timing)}`);
    slow.close();
  },

  // Every way a host or a browser fails the page gives a sentence on the
  // page and the reason in the console, never a silent black canvas.
  async failures(browser, server) {
    const page = browser.page;
    const fileUrl = pathToFileURL(join(resolve(webDir), "index.html")).href;
    const noWebgl = `(() => { const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest); }; })();`;
    const only = (file, instead) => (path) => (path === "/" + file ? instead : undefined);
    const FAILURES = [
      { what: "quillet.data missing", answer: only("quillet.data", { status: 404 }), says: [/quillet\.data/, /404/],
        shot: "missing_data.png" },
      { what: "quillet.wasm missing", answer: only("quillet.wasm", { status: 404 }), says: [/quillet\.wasm/, /404/] },
      { what: "quillet.js missing", answer: only("quillet.js", { status: 404 }), says: [/quillet\.js/, /404/] },
      { what: "quillet.data unreachable", answer: only("quillet.data", { reset: true }),
        says: [/quillet\.data/, /connection failed/] },
      { what: "quillet.wasm damaged", answer: only("quillet.wasm", { body: Buffer.from("\0asm not really") }),
        says: [/quillet\.wasm/, /damaged/] },
      { what: "quillet.js damaged", answer: only("quillet.js", { body: Buffer.from("var Module = {;") }),
        says: [/quillet\.js/, /damaged/] },
      { what: "no WebGL", beforeLoad: noWebgl, says: [/needs WebGL/] },
      { what: "opened from disk", url: fileUrl, says: [/127\.0\.0\.1:8000/], shot: "file_url.png" },
    ];
    for (const failure of FAILURES) {
      const host = failure.answer ? await serveFolder(resolve(webDir), failure.answer) : server;
      const consoleFrom = page.console.length;
      await page.open(failure.url || host.url, { width: 1000, height: 600, beforeLoad: HOW_TO_CLOSED + (failure.beforeLoad || "") });
      await page.waitFor("document.getElementById('message') && !document.getElementById('message').hidden",
        `a message for ${failure.what}`);
      const text = await messageShown(page);
      const says = [...failure.says];
      if (failure.url) {
        // The command that serves the folder the page was opened from (in
        // WebKit a copy of it: webdriver_classic.mjs).
        const folder = dirname(fileURLToPath(await page.evaluate("location.href")));
        says.push(new RegExp(`python3 -m http\\.server -b 127\\.0\\.0\\.1 -d ${folder.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")} 8000`));
      }
      for (const pattern of says) check(pattern.test(text), `${failure.what}: the message says "${text}"`);
      const errors = page.console.slice(consoleFrom).filter((m) => m.type === "error");
      check(errors.some((m) => /Quillet: /.test(m.text)), `${failure.what}: no reason in the console`);
      check((await page.evaluate("document.getElementById('loading').hidden")) === true, `${failure.what}: the bar stays`);
      if (failure.shot) save(failure.shot, await page.screenshot());
      if (host !== server) host.close();
    }
  },

  // The page cancels the browser's action only for the keys the game acts
  // on while it runs; once the run has ended (Back and Start held together
  // on a pad), for none. Enter then starts another run in the same page.
  async ended(browser, server) {
    const page = await openGame(browser, server, { beforeLoad: SCRIPTED_PAD });
    const view = viewportOf(await canvasBox(page));
    const titleStrokes = async () =>
      countPixels(decodePng(await page.screenshot()), TITLE_TEXT(view), ([r, g, b]) => r > 235 && g > 235 && b > 235);
    const cancelled = () => page.evaluate(`${JSON.stringify(KEY_POLICY)}.map(([key, code, modifiers]) => {
      const down = new KeyboardEvent("keydown", { key, code, bubbles: true, cancelable: true, ...modifiers });
      document.body.dispatchEvent(down);
      document.body.dispatchEvent(new KeyboardEvent("keyup", { key, code, bubbles: true, cancelable: true, ...modifiers }));
      return down.defaultPrevented; })`);
    const describe = (prevented) => KEY_POLICY.map(([key, , modifiers], i) =>
      `${Object.keys(modifiers).join("+")}${JSON.stringify(key)}:${prevented[i]}`).join(" ");
    const running = await cancelled();
    check(KEY_POLICY.every(([, , , kept], i) => running[i] === kept), `while running: ${describe(running)}`);

    await page.evaluate("testPad.plugged = true; testPad.buttons[8] = testPad.buttons[9] = true; 1");
    await page.waitFor("!document.getElementById('message').hidden", "the end message");
    await page.evaluate("testPad.buttons[8] = testPad.buttons[9] = false; 1");
    const text = await messageShown(page);
    check(/over/.test(text) && /Enter/.test(text) && /play again/.test(text), `end message: ${text}`);
    save("ended.png", await page.screenshot());
    const after = await cancelled();
    check(after.every((prevented) => !prevented), `after the end: ${describe(after)}`);

    await page.press(...KEYS.enter);
    await page.waitFor("document.getElementById('message').hidden", "the message to go");
    await page.waitFrames(20);
    check((await titleStrokes()) > 1000, "no title after Enter");
    const again = await cancelled();
    check(KEY_POLICY.every(([, , , kept], i) => again[i] === kept), `in the new run: ${describe(again)}`);
    await page.press(...KEYS.z);
    await page.waitFrames(60);
    check((await titleStrokes()) < 50, "z does not start the new run");
  },

  // F3 on every frame fills the world until it has no room for another
  // object; the page says so and a click starts another run.
  async out_of_objects(browser, server) {
    const page = await openGame(browser, server);
    const view = viewportOf(await canvasBox(page));
    const presses = await page.evaluate(`(async () => {
      const key = (type) => window.dispatchEvent(new KeyboardEvent(type, { key: "F3", code: "F3", cancelable: true }));
      const message = document.getElementById("message");
      let presses = 0;
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      while (message.hidden && presses < 2000) {
        key("keydown");
        await frame();
        key("keyup");
        await frame();
        presses++;
      }
      return presses;
    })()`);
    const text = await messageShown(page);
    check(text !== null && /full/.test(text) && /play again/.test(text), `after ${presses} F3 presses: ${text}`);
    check(page.console.some((m) => m.text === "Out of objects"), "the program did not print Out of objects");
    save("out_of_objects.png", await page.screenshot());
    await page.evaluate("document.getElementById('message').click(), 1");
    await page.waitFor("document.getElementById('message').hidden", "the message to go");
    await page.waitFrames(20);
    const white = countPixels(decodePng(await page.screenshot()), TITLE_TEXT(view), ([r, g, b]) => r > 235 && g > 235 && b > 235);
    check(white > 1000, "no title after the click");
  },

  // A new player sees how to play (how to climb among it) over the bottom
  // of the picture, which keeps its whole size and its title in sight, and
  // can close it; the page remembers, and the footer opens it again.
  async how_to(browser, server) {
    const page = await openGame(browser, server, { howTo: true });
    const shown = () => page.evaluate("!document.getElementById('how-to').hidden");
    check(await shown(), "a new player does not see how to play");
    const text = await page.evaluate("document.getElementById('how-to').textContent.replace(/\\s+/g, ' ')");
    check(/throw the anchor up onto a block \(Up \+ X\), then hold X to be pulled up to it/.test(text) &&
          /ledge/.test(text) && /S reels/.test(text), `how to play says: ${text}`);
    save("how_to.png", await page.screenshot());
    const before = await canvasBox(page);
    const panel = await page.evaluate(`(() => { const r = document.getElementById("how-to").getBoundingClientRect();
      return { top: r.top, bottom: r.bottom }; })()`);
    check(panel.top >= before.y + 0.6 * before.height && panel.bottom <= before.y + before.height,
      `how to play is not over the picture's bottom: ${JSON.stringify({ panel, before })}`);
    await page.evaluate("document.getElementById('how-to-close').click(), 1");
    await page.waitFrames(5);
    check(!(await shown()), "how to play stays after closing");
    const after = await canvasBox(page);
    check(after.height === before.height && after.pixelHeight === Math.round(after.height),
      `the picture changed size with how to play: ${before.height} -> ${after.height} (${after.pixelHeight} pixels)`);
    // The old document is marked: a reload served from the offline cache
    // can draw its first frame between two polls.
    await page.evaluate("window.beforeReload = true, setTimeout(() => location.reload(), 0), 1");
    await page.waitFor("!window.beforeReload && window.Module && Module.firstFrameAt", "the first frame after a reload");
    check(!(await shown()), "how to play is back after a reload");
    await page.evaluate("document.getElementById('how-to-open').click(), 1");
    check(await shown(), "the footer does not open how to play");
  },

  // The world comes back: played and the tab closed, the page in a new tab
  // continues it on its title (z goes on where the player was, not at the
  // start), and so does the browser started again on the same profile
  // (where the engine keeps what pages store: MiniBrowser under automation
  // keeps it in memory only, so in WebKit that last part is left out). In
  // the new tab IndexedDB is slow: the title shows before it answers, and a
  // z pressed and let go meanwhile reaches the game after the saved world
  // is in, so it goes on with that world.
  async resume(_browser, server) {
    const profile = mkdtempSync(join(process.env.QUILLET_BROWSER_SCRATCH || tmpdir(), "quillet-resume-"));
    const noProblems = (page) => {
      const refused = page.console.filter((m) => /Saved world not/.test(m.text));
      check(refused.length === 0, `console: ${refused.map((m) => m.text).join("; ")}`);
    };
    const afterZ = async (page, name) => {
      await page.press(...KEYS.z);
      await page.waitFrames(20);
      const png = await page.screenshot();
      save(name, png);
      return cellMeans(decodePng(png), viewportOf(await canvasBox(page)), 16, 9);
    };
    let browser = await launch(engine, { profile });
    try {
      let page = await openGame(browser, server, { beforeLoad: STORAGE_HELD });
      check(!(await page.evaluate("!!Module.worldLoaded")), "a fresh profile loaded a world");
      const fresh = await afterZ(page, "resume_fresh.png");
      await page.key("rawKeyDown", ...KEYS.right);
      await page.waitFrames(45);
      await page.key("keyUp", ...KEYS.right);
      await page.waitFrames(30);
      save("resume_played.png", await page.screenshot());
      await page.evaluate(`${HOLD_STORAGE}, 1`);
      await page.close();
      // The closing tab's write is committed by the browser after the tab
      // is gone, later still on a busy machine.
      await new Promise((r) => setTimeout(r, 4000));

      await browser.newPage();
      page = browser.page;
      await page.open(server.url, { width: 1280, height: 760, beforeLoad: HOW_TO_CLOSED + STORAGE_HELD });
      await page.waitFor("window.Module && Module.firstFrameAt", "the first frame while IndexedDB is slow");
      await page.key("rawKeyDown", ...KEYS.z);
      await page.waitFrames(2);
      const titleShown = async () => {
        const image = decodePng(await page.screenshot());
        const view = viewportOf(await canvasBox(page));
        return countPixels(image, TITLE_TEXT(view), ([r, g, b]) => r > 235 && g > 235 && b > 235) > 50;
      };
      check(await titleShown(), "z reached the game before IndexedDB answered: the title is gone");
      await page.key("keyUp", ...KEYS.z);
      check(!(await page.evaluate("!!Module.savedWorldTaken")), "the game took an answer IndexedDB had not given");
      await page.evaluate("releaseStorage(), 1");
      await page.waitFor("Module.savedWorldTaken", "the saved world's answer");
      check(await page.evaluate("!!Module.worldLoaded"), "the new tab did not load the saved world");
      await page.waitFrames(20);
      const png = await page.screenshot();
      save("resume_continued.png", png);
      const view = viewportOf(await canvasBox(page));
      const continued = cellMeans(decodePng(png), view, 16, 9);
      check(!(await titleShown()), "the z pressed before IndexedDB answered did not reach the game: the title shows");
      const moved = continued.filter((c, i) => c.some((v, k) => Math.abs(v - fresh[i][k]) > 8)).length;
      check(moved >= 2, `the continued world looks like a fresh one (${moved} cells differ)`);
      noProblems(page);

      // Storage that does not answer is given up on: play goes on with a
      // fresh world that is never written, and a save found later stays.
      await page.close();
      await new Promise((r) => setTimeout(r, 1000));
      await browser.newPage();
      page = browser.page;
      await page.open(server.url, { width: 1280, height: 760, beforeLoad: HOW_TO_CLOSED + STORAGE_HELD });
      await page.waitFor("window.Module && Module.savedWorldTaken", "the game to give up on IndexedDB");
      check(!(await page.evaluate("!!Module.worldLoaded")), "a world was loaded from storage that never answered");
      await page.press(...KEYS.z);
      await page.waitFrames(20);
      await page.evaluate("Module._save_web_world_now(), releaseStorage(), 1");
      await page.waitFor("Module.savedWorld.late", "IndexedDB's late answer");
      await page.waitFrames(5);
      await page.evaluate("Module._save_web_world_now(), 1");
      const writes = await page.evaluate("Module.savedWorldWrites || 0");
      check(writes === 0, `the world was written ${writes} times without the saved world's answer`);
      check(page.console.some((m) => /Saved world not written: the browser's storage answered after play began/.test(m.text)),
            "no line says the page plays on without saving");
      if (engine === "webkit") {
        console.log("webkit: MiniBrowser under automation keeps what pages store in memory only: no restart part");
        return;
      }
      // The tab closed again, then the whole browser.
      await page.close();
      await new Promise((r) => setTimeout(r, 1000));
      await browser.close();

      browser = await launch(engine, { profile });
      page = await openGame(browser, server);
      check(await page.evaluate("!!Module.worldLoaded"), "the browser started again did not load the saved world");
      // Still the player's world, though a fresh one played since.
      const restarted = await afterZ(page, "resume_after_restart.png");
      const differ = restarted.filter((c, i) => c.some((v, k) => Math.abs(v - fresh[i][k]) > 8)).length;
      check(differ >= 2, `the world after a restart looks like a fresh one (${differ} cells differ)`);
      noProblems(page);
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    }
  },

  // A save the game refuses is told on the console, set aside under the
  // first free key of world.bad, world.bad.2, ... (the desktop's scheme) and
  // never deleted; a fresh world starts. The refused bytes are put in place
  // by the test, with the page's own writes stopped, and the next page
  // finds them.
  async refused_save(browser, server) {
    const refused = "new Uint8Array([81, 83, 65, 86, 2, 0, 0, 0]).buffer"; // QSAV, format version 2
    const inStore = (body) => `new Promise((done, fail) => {
      const open = indexedDB.open("quillet", 1);
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const db = open.result, transaction = db.transaction("saves", "readwrite"), store = transaction.objectStore("saves");
        let result = null;
        ${body}
        transaction.oncomplete = () => { db.close(); done(result); };
        transaction.onabort = () => { db.close(); fail(transaction.error); };
      };
    })`;
    const sizeOf = (key) => inStore(`const get = store.get(${JSON.stringify(key)});
        get.onsuccess = () => { result = get.result ? get.result.byteLength : -1; };`);
    let page = await openGame(browser, server);
    for (const [round, key] of [[1, "world.bad"], [2, "world.bad.2"]]) {
      await page.evaluate("Module.savedWorldDb = null, 1");
      await page.evaluate(inStore(`store.put(${refused}, "world");`));
      page = await openGame(browser, server);
      const told = () => page.console.filter((m) =>
        /Saved world not loaded: format version 2, this game reads 1; starting a new one/.test(m.text)).length;
      for (let wait = 0; wait < 50 && told() < round; wait++) await new Promise((r) => setTimeout(r, 100));
      check(told() === round, `the refused save was told ${told()} times after ${round} refused saves`);
      check(!(await page.evaluate("!!Module.worldLoaded")), "a refused save was loaded");
      await page.waitFor(`${sizeOf(key)}.then((size) => size === 8)`, `the refused save under ${key}`);
      check((await page.evaluate(sizeOf("world"))) !== 8, "the refused save is still under world");
    }
    check((await page.evaluate(sizeOf("world.bad"))) === 8, "the first refused save did not stay under world.bad");
  },
};

await runCases("browser_test.mjs", cases);
