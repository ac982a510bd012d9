// The browser platform's own behaviour in real browsers, one case in one
// engine per run:
//
//   node web_platform_test.mjs WEB_BUILD_DIR ENGINE CASE [OUTPUT_DIR]
//   node web_platform_test.mjs --list
//
// What the player cannot see go wrong until it does: a quick tap that falls
// between two frames, a tab hidden for a while, a WebGL context the browser
// takes away and gives back, F5 pressed again and again, the synchronous GL
// error queries a frame makes, and how far ahead the sound is queued. Exit
// status 0 when the case holds.
import { KEYS } from "./browsers.mjs";
import { decodePng, pixelAt } from "./png_pixels.mjs";
import { check, consoleErrors, engine, runCases, save } from "./run_case.mjs";

// Counts, from before the page loads, every getError a WebGL context is
// asked and every animation frame, and notes which frame each key event
// came in.
const PROBES = `
window.glErrorQueries = 0;
for (const Context of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
  const getError = Context.prototype.getError;
  Context.prototype.getError = function () { window.glErrorQueries++; return getError.call(this); };
}
// afterGameFrame, when set, runs right after the game's own animation-frame
// callback (the one that moves Module.quilletFrame on), in the same frame.
// A callback of the test's own runs after the game's only when it was asked
// for after the game's, and an evaluation can land between two callbacks of
// one frame (WebKit's did): the canvas read before the game draws holds no
// picture of the frame.
window.afterGameFrame = null;
{
  const requestFrame = window.requestAnimationFrame.bind(window);
  const gameFrames = () => (window.Module && Module.quilletFrame ? Module.quilletFrame.count : 0);
  window.requestAnimationFrame = (callback) => requestFrame((time) => {
    const before = gameFrames();
    callback(time);
    if (window.afterGameFrame && gameFrames() !== before) window.afterGameFrame();
  });
}
// A column of the canvas through the shaft's left wall, read back after each game frame: how many
// of its pixels differ from the column the sampling started with.
window.columnChanges = [];
window.sampleColumns = function (frames) {
  window.columnChanges = [];
  const canvas = document.getElementById("canvas");
  const gl = canvas.getContext("webgl");
  const height = canvas.height, x = Math.floor(canvas.width * 0.04);
  const read = () => { const c = new Uint8Array(4 * height); gl.readPixels(x, 0, 1, height, gl.RGBA, gl.UNSIGNED_BYTE, c); return c; };
  let first = null;
  window.afterGameFrame = function sample() {
    const c = read();
    if (!first) first = c;
    let changed = 0;
    for (let i = 0; i < c.length; i += 4) if (Math.abs(c[i] - first[i]) + Math.abs(c[i + 1] - first[i + 1]) + Math.abs(c[i + 2] - first[i + 2]) > 30) changed++;
    window.columnChanges.push(changed);
    if (window.columnChanges.length >= frames) window.afterGameFrame = null;
  };
};
// Each game frame's dt by its number, noted after the game's frame.
window.frameDts = {};
(function noteDt() {
  if (window.Module && Module.quilletFrame) frameDts[Module.quilletFrame.count] = Module.quilletFrame.dt;
  requestAnimationFrame(noteDt);
})();
window.keyFrames = [];
// The game frames run before each key event.
window.keyGameFrames = [];
for (const type of ["keydown", "keyup"])
  window.addEventListener(type, (e) => {
    window.keyFrames.push(type + " " + e.key + " " + window.testFrames);
    window.keyGameFrames.push(window.Module && Module.quilletFrame ? Module.quilletFrame.count : 0);
  }, true);
`;

// The game's clock as a 240 Hz display gives it, whatever rate the
// animation frames really come at: performance.now() moves on by 1/240 s
// at each frame, before the game's callback reads it (this callback asks
// for each next frame first).
const CLOCK_240_HZ = `
(function () {
  const start = performance.now();
  let frames = 0;
  requestAnimationFrame(function tick() { requestAnimationFrame(tick); frames++; });
  Object.defineProperty(performance, "now", { configurable: true, value: () => start + frames * (1000 / 240) });
})();
`;

async function openGame(browser, server, beforeLoad = "") {
  const page = browser.page;
  // The how-to panel stays closed, so the canvas has the size the cases read.
  const closed = `try { localStorage.setItem("quillet.howToClosed", "1"); } catch (e) {}`;
  await page.open(server.url, { width: 1280, height: 760, beforeLoad: closed + beforeLoad + PROBES });
  // The game takes input once the saved world's answer is in.
  await page.waitFor("window.Module && Module.firstFrameAt && Module.savedWorldTaken", "the first frame");
  await page.waitFrames(10);
  return page;
}

// The share of the canvas's middle that is the title's white strokes.
async function titleWhite(page) {
  const image = decodePng(await page.screenshot());
  const box = await page.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
  let white = 0, all = 0;
  for (let y = Math.floor(box.y + box.height * 0.25); y < box.y + box.height * 0.5; y++)
    for (let x = Math.floor(box.x + box.width * 0.25); x < box.x + box.width * 0.75; x++, all++) {
      const [r, g, b] = pixelAt(image, x, y);
      if (r > 235 && g > 235 && b > 235) white++;
    }
  return white / all;
}

// Mean absolute difference of two screenshots, 0..255.
function difference(a, b) {
  let sum = 0, n = 0;
  for (let y = 0; y < a.height; y += 4)
    for (let x = 0; x < a.width; x += 4, n++) {
      const p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      sum += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
    }
  return sum / (3 * n);
}

// How many pixels differ clearly between two screenshots.
function changedPixels(a, b) {
  let n = 0;
  for (let y = 0; y < a.height; y++)
    for (let x = 0; x < a.width; x++) {
      const p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60) n++;
    }
  return n;
}

// Key down and key up sent together; true when both came between the same
// two animation frames. They are trusted events from the browser's input
// where its protocol can send both in one batch. Firefox's BiDi lets an
// animation frame pass after each step of its actions, so there the tap is
// the same two key events dispatched in one task of the page (untrusted,
// which the page's key handling does not look at).
const SYNTHETIC_TAP = engine === "firefox";

async function zeroLengthTap(page, [key, code, keyCode]) {
  const before = await page.evaluate("window.keyFrames.length");
  if (SYNTHETIC_TAP) {
    await page.evaluate(`for (const type of ["keydown", "keyup"]) window.dispatchEvent(new KeyboardEvent(type,
      { key: ${JSON.stringify(key)}, code: ${JSON.stringify(code)}, keyCode: ${keyCode}, bubbles: true, cancelable: true })); 1`);
  } else {
    await page.tap(key, code, keyCode);
  }
  await page.waitFor(`window.keyFrames.length >= ${before + 2}`, "the tap's two events");
  const { frames, gameFrames } = await page.evaluate(`({ frames: window.keyFrames.slice(${before}),
    gameFrames: window.keyGameFrames.slice(${before}) })`);
  const [down, up] = frames;
  return down.split(" ").pop() === up.split(" ").pop() && gameFrames[0] === gameFrames[1];
}

// The dt of the game frame that saw the last key event: one shorter than
// the game's fixed step may run no step.
async function lastKeyFrameDt(page) {
  const seenBy = (await page.evaluate("window.keyGameFrames[window.keyGameFrames.length - 1]")) + 1;
  await page.waitFor(`frameDts[${seenBy}] !== undefined`, "the dt of the frame after the key");
  return page.evaluate(`frameDts[${seenBy}]`);
}

// Zero-length taps of z: one starts the game on the title, and then each
// in play makes the player jump. `open` opens the game's page afresh;
// `pace` is how many animation frames the game takes for 1/60 s of its
// time.
async function tapsStartAndJump(open, pace) {
  let page;
  for (let tries = 0; ; tries++) {
    check(tries < 10, "no tap on the title came within one frame");
    page = await open();
    check((await titleWhite(page)) > 0.03, "no title to start from");
    // The page's first key press also starts its sound, and in WebKit a tap
    // that does comes across a frame boundary five times in six: Shift,
    // which the game does not act on, is that press here.
    await page.tap(...KEYS.shift);
    await page.waitFrames(30);
    if (await zeroLengthTap(page, KEYS.z)) break;
    // That tap started play: only a fresh page shows the title again.
    console.log("the tap on the title came across a frame boundary: the page opened again");
  }
  await page.waitFrames(20 * pace);
  const left = await titleWhite(page);
  check(left < 0.002, `a zero-length tap of z left the title showing (${left} white)`);
  // Standing still, nothing moves; a jump moves the camera with the player
  // (a tap's jump is the lowest, over in about a quarter of a second, so
  // the picture is read back on every frame).
  await page.waitFrames(60 * pace);
  let jumped = 0;
  for (let attempt = 0; attempt < 10 && jumped < 3; attempt++) {
    await page.waitFrames(30 * pace);
    await page.evaluate(`sampleColumns(${10 * pace}), 1`);
    await page.waitFor(`columnChanges.length >= ${10 * pace}`, "the still frames read back");
    const still = Math.max(...(await page.evaluate("columnChanges")));
    // A landing may leave the camera a pixel off where it stood: a few pixels.
    check(still <= 10, `the picture moved without a key (${still} pixels of the column)`);
    await page.evaluate(`sampleColumns(${40 * pace}), 1`);
    const zeroLength = await zeroLengthTap(page, KEYS.z);
    // Even a tap across a frame boundary jumps: its read-back ends before
    // the next still one starts.
    await page.waitFor(`columnChanges.length >= ${40 * pace}`, "the tap's frames read back");
    if (!zeroLength) {
      console.log("a tap came across a frame boundary: tried again");
      continue;
    }
    const moved = Math.max(...(await page.evaluate("columnChanges")));
    const dt = await lastKeyFrameDt(page);
    console.log(`tap in play seen by a frame of ${(dt * 1000).toFixed(1)} ms: ${moved} pixels of the column changed`);
    check(moved > 50, `a zero-length tap of z in play did not jump (${moved} pixels of the column changed)`);
    jumped++;
  }
  check(jumped >= 3, `only ${jumped} taps came within one frame`);
  check(consoleErrors(page).length === 0, `errors: ${JSON.stringify(consoleErrors(page))}`);
}

const cases = {
  // A tap whose press and release come between the same two frames starts
  // the game on the title and makes the player jump in play: the key stays
  // down until a fixed step has seen it, even when the frame after the tap
  // is shorter than a step and runs none. Taps that land across a frame
  // boundary are tried again (the case is about the ones that do not).
  async tap(browser, server) {
    await tapsStartAndJump(() => openGame(browser, server), 1);
  },

  // The same where every frame is shorter than a step, as on a 240 Hz
  // display: three frames in four run no step, so most taps are seen by one
  // that runs none.
  async tap_fast_frames(browser, server) {
    await tapsStartAndJump(async () => {
      const page = await openGame(browser, server, CLOCK_240_HZ);
      const dt = await page.evaluate("Module.quilletFrame.dt");
      check(Math.abs(dt - 1 / 240) < 1e-6, `the frames' dt is ${dt} s, not 1/240 s`);
      return page;
    }, 4);
  },

  // Ten seconds hidden: no game frame runs meanwhile, the first frame back
  // has a normal dt, the sound queue starts afresh, and play goes on. The
  // tab is hidden as the browser hides it when another tab is in front
  // (visibilityState and the visibilitychange event are the browser's own);
  // where the engine or its driver cannot (WebKit's WebDriver), the
  // document says it is hidden and the event is sent, and the case says so.
  async hidden(browser, server) {
    const page = await openGame(browser, server);
    await page.press(...KEYS.z); // the gesture that starts the audio, and play
    await page.waitFor("Module.quilletAudio && Module.quilletAudio.context.state === 'running'", "the audio to start");
    await page.waitFrames(30);
    const show = await page.hideBehindTab();
    if (show) await new Promise((r) => setTimeout(r, 500));
    const real = show !== null && (await page.evaluate("document.visibilityState")) === "hidden";
    if (show && !real) await show();
    if (!real) {
      await page.evaluate(`Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
        document.dispatchEvent(new Event("visibilitychange")); 1`);
    }
    const framesHidden = await page.evaluate("Module.quilletFrame.count");
    await new Promise((r) => setTimeout(r, 10000));
    check((await page.evaluate("Module.quilletFrame.count")) - framesHidden <= 1, "game frames ran while hidden");
    if (real) {
      await show();
    } else {
      await page.evaluate(`delete document.hidden; delete document.visibilityState;
        document.dispatchEvent(new Event("visibilitychange")); 1`);
    }
    await page.waitFor("document.visibilityState === 'visible'", "the tab to show again");
    await page.waitFor(`Module.quilletFrame.count > ${framesHidden + 1}`, "a frame after the tab came back");
    await page.waitFor(`frameDts[${framesHidden + 1}] !== undefined`, "the first frame back's dt");
    const back = await page.evaluate(`({ dt: frameDts[${framesHidden + 1}], lead: Module.quilletAudio.lead,
      queued: Module.quilletAudio.queued })`);
    console.log(`${real ? "hidden by another tab" : "hidden by the event"}: first frame back dt ${back.dt} s, ` +
      `audio lead ${back.lead} s in ${back.queued} buffers`);
    check(back.dt > 0 && back.dt < 0.05, `the first frame back ran ${back.dt} s of world time`);
    check(back.lead <= 0.1 + 1e-9 && back.queued <= 10, `the sound queue filled in a burst: ${JSON.stringify(back)}`);
    // Play goes on: the player walks.
    const before = decodePng(await page.screenshot());
    await page.key("rawKeyDown", ...KEYS.right);
    await page.waitFrames(40);
    await page.key("keyUp", ...KEYS.right);
    const walked = await page.screenshot();
    save("hidden_walked.png", walked);
    const moved = changedPixels(before, decodePng(walked));
    check(moved > 1000, `Right after the hidden tab moved nothing (${moved} pixels changed)`);
    check(consoleErrors(page).length === 0, `errors: ${JSON.stringify(consoleErrors(page))}`);
  },

  // WEBGL_lose_context takes the context away and gives it back: the page
  // is told both times, the title comes back with its pictures (every
  // texture uploaded anew), and z still starts play.
  async context(browser, server) {
    const page = await openGame(browser, server);
    const reference = decodePng(await page.screenshot());
    await page.evaluate(`window.contextEvents = [];
      const c = document.getElementById("canvas");
      for (const type of ["webglcontextlost", "webglcontextrestored"]) c.addEventListener(type, () => contextEvents.push(type));
      for (const hook of ["onContextLost", "onContextRestored"]) {
        const page = Module[hook];
        Module[hook] = (detail) => { contextEvents.push(hook); if (page) page(detail); };
      }
      window.loser = c.getContext("webgl").getExtension("WEBGL_lose_context");
      loser.loseContext(); 1`);
    await page.waitFor("contextEvents.includes('onContextLost')", "the page to be told of the loss");
    const pausedAt = await page.evaluate("Module.quilletFrame.count");
    await page.waitFrames(20);
    check((await page.evaluate("Module.quilletFrame.count")) === pausedAt, "game frames ran without a context");
    await page.evaluate("loser.restoreContext(); 1");
    await page.waitFor("contextEvents.includes('onContextRestored')", "the page to be told of the restore");
    await page.waitFrames(20);
    const png = await page.screenshot();
    save("context_restored.png", png);
    const off = difference(reference, decodePng(png));
    check(off < 2, `the title after the restore differs from before by ${off}`);
    check((await titleWhite(page)) > 0.03, "no title strokes after the restore");
    const dt = await page.evaluate(`frameDts[${pausedAt + 1}]`);
    check(dt > 0 && dt < 0.05, `the first frame after the restore ran ${dt} s at once`);
    await page.press(...KEYS.z);
    await page.waitFrames(20);
    check((await titleWhite(page)) < 0.002, "z did not start play after the restore");
    const lines = page.console.map((m) => m.text);
    check(!lines.some((l) => /Unknown error|GL_INVALID/.test(l)), `GL errors: ${lines.join("\n")}`);
  },

  // Fifty presses of F5 reload every image and sound fifty times; what each
  // load held is returned, so the wasm memory after fifty is what it was
  // after one (it never shrinks: any leak would show as growth).
  async reload(browser, server) {
    const page = await openGame(browser, server);
    // A damaged sound says so on every load, which counts the reloads.
    await page.evaluate(`Module.FS.writeFile("/data/jump.wav", new Uint8Array(10)); 1`);
    const loads = () => page.console.filter((m) => m.text.includes("File is too small")).length;
    await page.press(...KEYS.f5);
    await page.waitFrames(5);
    check(loads() === 1, `${loads()} reloads for the first press of F5`);
    const afterOne = await page.evaluate("Module.HEAP8.length");
    for (let press = 1; press < 50; press++) await page.press(...KEYS.f5, 2);
    await page.waitFrames(5);
    const afterFifty = await page.evaluate("Module.HEAP8.length");
    console.log(`wasm memory after 1 F5: ${afterOne} bytes, after 50: ${afterFifty} bytes; ${loads()} loads`);
    check(loads() === 50, `${loads()} reloads for 50 presses of F5`);
    check(afterFifty - afterOne <= 1024 * 1024, `wasm memory grew by ${afterFifty - afterOne} bytes`);
    check(consoleErrors(page).filter((e) => !/Failed to load audio|jump\.wav/.test(e)).length === 0,
      `errors: ${JSON.stringify(consoleErrors(page))}`);
  },

  // "Out of objects" (F3 on every frame fills the entity store) ends the
  // run as Escape does: the page is told once, with the exit status, no
  // exception escapes, and quillet_play_again starts a fresh run from the
  // title without reloading the page.
  async ended(browser, server) {
    const page = await openGame(browser, server);
    await page.evaluate(`window.ends = [];
      const pageEnded = Module.onGameEnded;
      Module.onGameEnded = (reason) => { ends.push(reason); if (pageEnded) pageEnded(reason); };
      (function regenerate() {
        if (ends.length) return;
        for (const type of ["keydown", "keyup"]) window.dispatchEvent(new KeyboardEvent(type, { key: "F3", code: "F3", bubbles: true }));
        requestAnimationFrame(regenerate);
      })(); 1`);
    await page.waitFor("ends.length > 0", "the store to fill up", 300);
    await page.waitFrames(10);
    check(JSON.stringify(await page.evaluate("ends")) === '["exit 1"]', `ends: ${await page.evaluate("JSON.stringify(ends)")}`);
    check(page.console.some((m) => m.text === "Out of objects"), "no \"Out of objects\" line");
    check(page.errors.length === 0, `exceptions: ${JSON.stringify(page.errors)}`);
    const stopped = await page.evaluate("Module.quilletFrame.count");
    await page.waitFrames(10);
    check((await page.evaluate("Module.quilletFrame.count")) === stopped, "frames ran after the end");
    // What the page shows over the canvas at the end is the page's own
    // business; here only the canvas counts.
    await page.evaluate(`(() => { const m = document.getElementById("message"); if (m) m.style.display = "none";
      Module._quillet_play_again(); Module._quillet_play_again(); return 1; })()`);
    await page.waitFrames(20);
    const png = await page.screenshot();
    save("played_again.png", png);
    check((await titleWhite(page)) > 0.03, "no title after playing again");
    check((await page.evaluate(`frameDts[${stopped + 1}]`)) < 0.05, "the fresh run's first frame ran the time it waited");
    await page.press(...KEYS.z);
    await page.waitFrames(20);
    check((await titleWhite(page)) < 0.002, "z did not start the fresh run");
    // Escape belongs to the browser now; a pad's Back and Start held
    // together still end a run.
    await page.evaluate(`Object.defineProperty(navigator, "getGamepads", { configurable: true, value: () => [{
        id: "Scripted pad", index: 0, connected: true, mapping: "standard", timestamp: performance.now(),
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, (_, i) =>
          ({ pressed: i === 8 || i === 9, touched: i === 8 || i === 9, value: i === 8 || i === 9 ? 1 : 0 })) },
        null, null, null] }); 1`);
    await page.waitFor("ends.length === 2", "the second end");
    check((await page.evaluate("ends[1]")) === "", `the second end's reason: ${await page.evaluate("ends[1]")}`);
    check(page.errors.length === 0, `exceptions: ${JSON.stringify(page.errors)}`);
  },

  // In play, the page asks WebGL for its errors once per frame, not after
  // each call; and the sound stays at most 0.1 s ahead, and two frames
  // (at least two buffers) ahead of now at the frame rate the page gets.
  async frames(browser, server) {
    const page = await openGame(browser, server);
    await page.press(...KEYS.z);
    await page.waitFor("Module.quilletAudio && Module.quilletAudio.context.state === 'running'", "the audio to start");
    await page.waitFrames(30);
    const measure = `new Promise((done) => {
      const start = { queries: glErrorQueries, frames: Module.quilletFrame.count, at: performance.now() };
      const leads = [], dts = [], clocks = [];
      (function sample() {
        leads.push(Module.quilletAudio.lead); dts.push(Module.quilletFrame.dt);
        clocks.push(Module.quilletAudio.clock);
        if (Module.quilletFrame.count - start.frames < 120) return requestAnimationFrame(sample);
        done({ queries: glErrorQueries - start.queries, frames: Module.quilletFrame.count - start.frames,
               seconds: (performance.now() - start.at) / 1000, leads, dts, clocks });
      })();
    })`;
    const m = await page.evaluate(measure);
    const sorted = (xs) => xs.slice().sort((a, b) => a - b);
    const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
    console.log(`${m.frames} frames in ${m.seconds.toFixed(2)} s (${(m.frames / m.seconds).toFixed(1)} fps), ` +
      `${m.queries} getError calls; audio lead median ${(median(m.leads) * 1000).toFixed(1)} ms, ` +
      `max ${(Math.max(...m.leads) * 1000).toFixed(1)} ms; frame dt median ${(median(m.dts) * 1000).toFixed(1)} ms`);
    check(m.queries <= m.frames + 2, `${m.queries} getError calls in ${m.frames} frames`);
    check(Math.max(...m.leads) <= 0.1 + 1e-9, `the sound was queued ${Math.max(...m.leads)} s ahead`);
    // The lead follows the frame time: each frame queues up to two of its
    // own durations ahead of the audio clock as that frame read it (at
    // least two buffers, rounded up to a buffer, at most 0.1 s), and what a
    // long frame queued drains as the clock moves on. The clock is the audio
    // thread's, not the frames': Firefox moves it in steps of its render
    // (about 19 ms here), so between two frames it may move less than the
    // frame took.
    // What frames before the window had queued stays until the clock plays
    // it: where the audio thread stalls (WebKit's does), the window's first
    // frames still hold a long frame's lead from before it.
    const buffer = 512 / 48000;
    const ends = m.clocks.map((clock, j) => clock + Math.min(Math.max(2 * m.dts[j], 2 * buffer) + buffer, 0.1));
    const queuedBefore = m.clocks[0] + m.leads[0];
    const late = [];
    for (let i = 2; i < m.leads.length; i++) {
      const allowed = Math.max(queuedBefore, ...ends.slice(0, i + 1)) - m.clocks[i];
      if (m.leads[i] > allowed + 1 / 48000) late.push(`${(m.leads[i] * 1000).toFixed(1)} ms where ${(allowed * 1000).toFixed(1)} ms`);
    }
    check(late.length === 0, `the lead ran beyond two frames ${late.length} times: ${late.slice(0, 3).join(", ")}`);
  },
};

await runCases("web_platform_test.mjs", cases);
