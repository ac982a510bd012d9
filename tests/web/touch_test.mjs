// The page on a phone: headless Chromium with touch emulation (a mobile
// viewport, touch points dispatched by the browser's own input pipeline),
// one case per run:
//
//   node touch_test.mjs WEB_BUILD_DIR ENGINE (portrait|landscape) [OUTPUT_DIR]
//
// Only Chromium can emulate a touch screen from outside (DevTools'
// Emulation and Input domains); Firefox's and WebKit's drivers offer no
// touch device here, so the other engines skip these cases.
//
// What the game did is read from outside: screenshots, and the jump sound
// found in the buffers the page hands to Web Audio. Under load SwiftShader
// draws a few frames a second, so a whole jump can fall between two
// screenshots; the sound the game plays when a jump starts cannot be missed.
// What the page told the game is logged by wrapping its two touch calls.
import { KEYS } from "./devtools_pipe.mjs";
import { soundSamples } from "./game_sounds.mjs";
import { check, except, runCases, save } from "./run_case.mjs";
import { decodePng, pixelAt } from "./png_pixels.mjs";

const NO_TOUCH = {
  firefox: "its driver here offers no touch screen to emulate",
  webkit: "its driver here offers no touch screen to emulate",
};

// The first samples of the jump sound from its first non-zero one: where
// they appear in a buffer the page schedules, a jump has started.
function jumpSignature() {
  const samples = soundSamples("jump.wav");
  const first = samples.findIndex((s) => s !== 0);
  return samples.slice(first, first + 16);
}

// Counts jump sounds in the scheduled buffers (a match may straddle two),
// and stands in for the Gamepad API with one scripted pad.
const PROBES = `
window.testJumps = 0;
(function () {
  const signature = ${JSON.stringify(jumpSignature())};
  let tail = [];
  const look = (samples) => {
    const data = tail.concat(Array.from(samples));
    for (let i = 0; i + signature.length <= data.length; i++) {
      let j = 0;
      while (j < signature.length && Math.abs(data[i + j] - signature[j]) < 1e-4) j++;
      if (j === signature.length) window.testJumps++;
    }
    tail = data.slice(data.length - signature.length + 1);
  };
  // The buffers go to the page's audio worklet, or where it has none, to
  // buffer sources.
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message && message.left instanceof Float32Array) look(message.left);
    return post.call(this, message, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (this.buffer) look(this.buffer.getChannelData(0));
    return start.apply(this, args);
  };
})();
window.testPad = { plugged: false, buttons: new Array(17).fill(false) };
Object.defineProperty(navigator, "getGamepads", { configurable: true, value: function () {
  const t = window.testPad;
  return [t.plugged ? { id: "Scripted pad", index: 0, connected: true, mapping: "standard", timestamp: performance.now(),
    axes: [0, 0, 0, 0], buttons: t.buttons.map((down) => ({ pressed: down, touched: down, value: down ? 1 : 0 })) } : null];
} });
`;

// What the page tells the game: "4+" control 4 held, "4-" let go, "all".
// Emscripten's first call of an export puts the raw export in its place;
// the setter keeps the logging wrapper in front of whatever is put there.
const LOG_TOUCH_CALLS = `(() => {
  window.touchLog = [];
  const wrap = (name, log) => {
    let real = Module[name];
    Object.defineProperty(Module, name, { configurable: true, set: (f) => { real = f; },
      get: () => (...args) => { touchLog.push(log(...args)); return real(...args); } });
  };
  wrap("_quillet_touch_control", (c, down) => c + (down ? "+" : "-"));
  wrap("_quillet_touch_release_all", () => "all");
  return 1;
})()`;

const LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, JUMP = 4, ANCHOR = 5;

// howTo: the "How to play" panel open, as a new player first sees the page;
// otherwise closed, as after a player closed it once.
const HOW_TO_CLOSED = `try { localStorage.setItem("quillet.howToClosed", "1"); } catch (e) {}`;

async function openPhone(browser, server, width, height, { howTo = false } = {}) {
  const page = browser.page;
  await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: true });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.open(server.url, { beforeLoad: (howTo ? "" : HOW_TO_CLOSED) + PROBES });
  // The game takes input once the saved world's answer is in.
  await page.waitFor("window.Module && Module.firstFrameAt && Module.savedWorldTaken", "the first frame");
  await page.waitFrames(5);
  await page.evaluate(LOG_TOUCH_CALLS);
  return page;
}

// DevTools' touch points: touchStart and touchMove list every finger down
// (a new one is a new finger), touchEnd lists the fingers that lift (none
// listed: all of them), touchCancel cancels all.
function touch(page, type, points = []) {
  return page.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

async function tap(page, point, frames = 3) {
  await touch(page, "touchStart", [point]);
  await page.waitFrames(frames);
  await touch(page, "touchEnd");
}

async function touchLog(page) {
  return page.evaluate("touchLog.splice(0).join(' ')");
}

// The canvas box and the largest centred 16:9 rectangle in it (the
// renderer's rule), in CSS pixels.
async function layout(page) {
  const box = await page.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
  const w = Math.round(box.width), h = Math.round(box.height);
  let view;
  if (w / h < 16 / 9) {
    const vh = Math.floor(w / (16 / 9));
    view = { x: box.x, y: box.y + Math.floor((h - vh) / 2), width: w, height: vh };
  } else {
    const vw = Math.floor(h * (16 / 9));
    view = { x: box.x + Math.floor((w - vw) / 2), y: box.y, width: vw, height: h };
  }
  const stage = await page.evaluate(`(() => { const r = document.getElementById("stage").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
  return { box, view, stage };
}

// The controls on screen: circles for the pad and buttons (by label), the
// fullscreen button's box, each control's smallest side and fill alpha.
async function controls(page) {
  return page.evaluate(`(() => {
    const layer = document.getElementById("touch-controls");
    if (!layer || layer.hidden) return null;
    const circle = (e) => { const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2, r: r.width / 2, box: { x: r.x, y: r.y, width: r.width, height: r.height },
               alpha: Number((getComputedStyle(e).backgroundColor.match(/rgba\\(.*,\\s*([0-9.]+)\\)/) || [0, 1])[1]) }; };
    const found = { pad: circle(layer.querySelector(".touch-pad")) };
    for (const e of layer.querySelectorAll(".touch-control:not(.touch-pad)")) {
      found[e.dataset.control] = { ...circle(e), label: e.textContent };
    }
    found.fullscreen = circle(document.getElementById("touch-fullscreen"));
    return found;
  })()`);
}

// Points on the pad: a direction at 70 % of its radius.
function padPoint(pad, direction, id) {
  const [dx, dy] = { left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1] }[direction];
  return { x: pad.x + dx * pad.r * 0.7, y: pad.y + dy * pad.r * 0.7, id };
}

function on(circle, id) {
  return { x: circle.x, y: circle.y, id };
}

function countPixels(image, rect, test) {
  let n = 0;
  for (let y = Math.max(0, Math.floor(rect.y)); y < Math.min(image.height, rect.y + rect.height); y++)
    for (let x = Math.max(0, Math.floor(rect.x)); x < Math.min(image.width, rect.x + rect.width); x++)
      if (test(pixelAt(image, x, y))) n++;
  return n;
}

// Pixels of rect that differ between two screenshots by more than a trace.
function changedPixels(a, b, rect) {
  let n = 0;
  for (let y = Math.max(0, Math.floor(rect.y)); y < Math.min(a.height, rect.y + rect.height); y++)
    for (let x = Math.max(0, Math.floor(rect.x)); x < Math.min(a.width, rect.x + rect.width); x++) {
      const p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 24) n++;
    }
  return n;
}

function part(view, fx, fy, fw, fh) {
  return { x: view.x + view.width * fx, y: view.y + view.height * fy, width: view.width * fw, height: view.height * fh };
}

const lit = ([r, g, b]) => r + g + b > 30;
const white = ([r, g, b]) => r > 235 && g > 235 && b > 235;
const TITLE_TEXT = (view) => part(view, 0.22, 0.25, 0.56, 0.27);
const PLAYER = (view) => part(view, 0.45, 0.55, 0.1, 0.15);

async function shot(page, name) {
  const png = await page.screenshot();
  if (name) save(name, png);
  return decodePng(png);
}

// The page never scrolls or zooms, whatever the fingers do.
async function checkStill(page, when) {
  const state = await page.evaluate(`JSON.stringify([scrollX, scrollY, document.scrollingElement.scrollTop,
    visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop])`);
  check(state === "[0,0,0,1,0,0]", `${when}: scroll x, y, top, zoom and its offsets are ${state}`);
}

const cases = {
  // A phone held upright, as a new player first sees it (how to play
  // open): the controls are there from the first frame, lie in the band
  // below the picture (how to play between the two), start the game and
  // the sound, leave the page unscrolled and unzoomed, and go with a key or
  // a pad button; how to play scrolls and closes under a finger, and a tap
  // on the end message plays again.
  portrait: except(NO_TOUCH, async (browser, server) => {
    const page = await openPhone(browser, server, 390, 844, { howTo: true });
    const { box, view, stage } = await layout(page);
    const band = { x: box.x, y: view.y + view.height + 2, width: box.width, height: stage.y + stage.height - view.y - view.height - 4 };
    check(band.height > 150, `no band below the picture: ${JSON.stringify(band)}`);
    // The picture low on the screen, over the thumbs, not in its middle.
    check(view.y > 0.15 * 844, `the picture is at the top of the screen: ${JSON.stringify(view)}`);
    const first = await controls(page);
    check(first && first.jump.label === "TAP TO START", `no controls, or Jump says no "TAP TO START": ${JSON.stringify(first)}`);
    const before = await shot(page, "portrait_before.png");
    check((await page.evaluate("Module.quilletAudio ? Module.quilletAudio.context.state : 'none'")) !== "running",
      "sound before a gesture");

    // A tap on the picture: controls and sound, and the title stays.
    await tap(page, { x: view.x + view.width / 2, y: view.y + view.height / 2, id: 1 });
    await page.waitFor("Module.quilletAudio && Module.quilletAudio.context.state === 'running'", "the sound to start with the first tap");
    await page.waitFrames(3);
    const shown = await controls(page);
    check(shown, "no controls after the first touch");
    const image = await shot(page, "portrait_controls.png");
    check(countPixels(image, TITLE_TEXT(view), white) > 1000, "a tap on the picture left the title");
    for (const [name, c] of Object.entries(shown)) {
      check(c.box.width >= 48 && c.box.height >= 48, `${name} is ${c.box.width}x${c.box.height} CSS pixels`);
      check(c.alpha > 0 && c.alpha < 0.5, `${name} is not semi-transparent (fill alpha ${c.alpha})`);
      if (name === "fullscreen") continue;
      check(c.box.y >= view.y + view.height && c.box.y + c.box.height <= stage.y + stage.height,
        `${name} is not in the band below the picture: ${JSON.stringify(c.box)}`);
    }
    // Drawn by the page in the band, nothing over the picture.
    check(countPixels(image, band, lit) > 3000, `the controls hardly show: ${countPixels(image, band, lit)} lit pixels`);
    const covered = changedPixels(before, image, part(view, 0, 0.1, 1, 0.9));
    check(covered < 0.01 * view.width * view.height, `the picture changed under the controls: ${covered} pixels`);
    await checkStill(page, "after the first tap");

    // How to play stays usable beside the controls: a finger scrolls it,
    // and not the page.
    const panel = await page.evaluate(`(() => { const r = document.getElementById("how-to").getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2, height: r.height }; })()`);
    await touch(page, "touchStart", [{ x: panel.x, y: panel.y + 30, id: 11 }]);
    // Moves spread over time: a finger that jumps all at once is no scroll.
    for (const dy of [5, 10, 20, 40, 60, 80, 100]) {
      await touch(page, "touchMove", [{ x: panel.x, y: panel.y + 30 - dy, id: 11 }]);
      await new Promise((r) => setTimeout(r, 30));
    }
    await touch(page, "touchEnd");
    await page.waitFor("document.getElementById('how-to').scrollTop > 0", "how to play to scroll under a finger");
    await checkStill(page, "after scrolling how to play");

    // A swipe up from the band, a pinch, a long press: nothing moves.
    await touch(page, "touchStart", [{ x: 195, y: band.y + 20, id: 2 }]);
    for (const y of [600, 400, 200, 50]) await touch(page, "touchMove", [{ x: 195, y, id: 2 }]);
    await touch(page, "touchEnd");
    await touch(page, "touchStart", [{ x: 150, y: 420, id: 3 }, { x: 240, y: 420, id: 4 }]);
    for (const d of [60, 110, 160]) await touch(page, "touchMove", [{ x: 195 - d, y: 420, id: 3 }, { x: 195 + d, y: 420, id: 4 }]);
    await touch(page, "touchEnd");
    await touch(page, "touchStart", [{ x: 195, y: 300, id: 5 }]);
    await page.waitFrames(15);
    await touch(page, "touchEnd");
    await page.waitFrames(3);
    await checkStill(page, "after a swipe, a pinch and a long press");
    check((await touchLog(page)) === "", "a swipe or pinch off the controls pressed something");

    // Jump starts the game, and says so no more.
    await tap(page, on(shown.jump, 6));
    await page.waitFrames(20);
    const playing = await shot(page);
    check(countPixels(playing, TITLE_TEXT(view), white) < 50, "a tap on Jump left the title on screen");
    const jumpLog = await touchLog(page);
    check(jumpLog === `${JUMP}+ ${JUMP}-`, `Jump was not one press and one release: ${jumpLog}`);
    check((await controls(page)).jump.label === "JUMP", "Jump still says to start once the game started");

    // A key hides them; the next touch brings them back; a pad button hides them.
    await page.press(...KEYS.down);
    await page.waitFrames(3);
    check((await controls(page)) === null, "the controls stay after a key");
    save("portrait_after_key.png", await page.screenshot());
    await tap(page, { x: 195, y: 100, id: 7 });
    check((await controls(page)) !== null, "no controls after touching again");
    await page.evaluate("testPad.plugged = true; testPad.buttons[0] = true; 1");
    await page.waitFrames(5);
    check((await controls(page)) === null, "the controls stay after a pad button");
    await page.evaluate("testPad.buttons[0] = false; 1");

    // The fullscreen button: the whole page, with no error where landscape
    // cannot be locked.
    await tap(page, { x: 195, y: 100, id: 8 });
    const again = await controls(page);
    await tap(page, on(again.fullscreen, 9), 1);
    await page.waitFor("document.fullscreenElement === document.documentElement", "fullscreen after its button");
    await page.waitFrames(5);
    await tap(page, on(again.fullscreen, 10), 1);
    await page.waitFor("document.fullscreenElement === null", "leaving fullscreen by its button");

    // A tap on its close button closes how to play; the controls then stay
    // in the band, now a taller one.
    const close = await page.evaluate(`(() => { const r = document.getElementById("how-to-close").getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    await tap(page, { ...close, id: 12 }, 1);
    await page.waitFor("document.getElementById('how-to').hidden", "a tap on its close button to close how to play");
    await page.waitFrames(5);
    const closed = await layout(page);
    const placed = await controls(page);
    check(placed, "the controls went with how to play");
    for (const name of ["pad", "jump", "anchor", "reel"]) {
      const c = placed[name].box;
      check(c.y >= closed.view.y + closed.view.height && c.y + c.height <= closed.stage.y + closed.stage.height,
        `${name} left the band once how to play closed: ${JSON.stringify(c)}`);
    }
    save("portrait_how_to_closed.png", await page.screenshot());

    // The end of a run (Back and Start held together on a pad): a tap on
    // the message plays again, as a click does.
    await page.evaluate("testPad.plugged = true; testPad.buttons[8] = testPad.buttons[9] = true; 1");
    await page.waitFor("document.body.dataset.state === 'ended'", "the run to end");
    await page.evaluate("testPad.buttons[8] = testPad.buttons[9] = false; 1");
    const message = await page.evaluate(`(() => { const r = document.getElementById("message").getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    await tap(page, { ...message, id: 13 }, 1);
    await page.waitFor("document.body.dataset.state === 'running' && document.getElementById('message').hidden",
      "a tap on the message to play again");
    await page.waitFrames(20);
    const replayed = await layout(page);
    check(countPixels(await shot(page), TITLE_TEXT(replayed.view), white) > 1000, "no title after playing again");
    await checkStill(page, "at the end");
    const errors = page.console.filter((m) => m.type === "error").map((m) => m.text);
    check(errors.length === 0 && page.errors.length === 0, `errors: ${JSON.stringify([...errors, ...page.errors])}`);
  }),

  // A phone held sideways: the controls are there from the first frame,
  // off the picture but for the shaft's walls, and the first tap on Jump
  // starts the game; walking, jumping while walking, sliding off, a second
  // finger, x with Up, touchcancel and a lost focus.
  landscape: except(NO_TOUCH, async (browser, server) => {
    const page = await openPhone(browser, server, 844, 390);
    const { view } = await layout(page);
    const c = await controls(page);
    check(c, "no controls before the first touch");
    const title = await shot(page, "landscape_controls.png");
    check(countPixels(title, TITLE_TEXT(view), white) > 1000, "no title at the start");
    // Low in the outer corners, each on its own side, reaching no further
    // in than the walls (a player at the wall stays in sight).
    const wall = 0.09 * view.width;
    check(c.pad.x + c.pad.r <= view.x + wall && c.jump.x - c.jump.r >= view.x + view.width - wall &&
          c.anchor.x - c.anchor.r >= view.x + view.width - wall,
          `controls over the shaft: ${JSON.stringify({ view, pad: c.pad.box, anchor: c.anchor.box })}`);
    check(c.pad.y > view.y + view.height / 2 && c.jump.y > view.y + view.height / 2, "controls not at the bottom");
    check(view.height >= 0.8 * 390, `the picture gave the controls too much: ${JSON.stringify(view)}`);

    await tap(page, on(c.jump, 2));
    await page.waitFrames(30);
    await touchLog(page);
    check(countPixels(await shot(page), TITLE_TEXT(view), white) < 50, "the first tap on Jump left the title on screen");
    check((await page.evaluate("testJumps")) >= 1, "the Jump that started play made no jump sound");

    // Left held walks; a second finger taps Jump meanwhile: a jump, and
    // Left stays held throughout. (Left: the heart on the right would ring
    // over the jump's sound.)
    const start = await shot(page);
    const jumpsBefore = await page.evaluate("testJumps");
    const left = padPoint(c.pad, "left", 3);
    await touch(page, "touchStart", [left]);
    await page.waitFrames(6);
    await touch(page, "touchStart", [left, on(c.jump, 4)]);
    await page.waitFrames(3);
    await touch(page, "touchEnd", [on(c.jump, 4)]);
    await page.waitFrames(4);
    await touch(page, "touchEnd");
    await page.waitFrames(5);
    const walkLog = await touchLog(page);
    check(walkLog === `${LEFT}+ ${JUMP}+ ${JUMP}- ${LEFT}-`, `Left and Jump were not held as the fingers were: ${walkLog}`);
    const walked = await shot(page, "landscape_walked.png");
    const moved = changedPixels(start, walked, PLAYER(view));
    check(moved > 0.2 * PLAYER(view).width * PLAYER(view).height, `holding Left left the player's place as it was: ${moved}`);
    check((await page.evaluate("testJumps")) > jumpsBefore, "Jump tapped while walking made no jump");

    // That jump may have caught the ledge of the block to the left; Down
    // with Jump lets go of it (on the floor it is a jump), and the player
    // lands.
    await touch(page, "touchStart", [padPoint(c.pad, "down", 14)]);
    await page.waitFrames(2);
    await touch(page, "touchStart", [padPoint(c.pad, "down", 14), on(c.jump, 15)]);
    await page.waitFrames(3);
    await touch(page, "touchEnd");
    await page.waitFrames(40);
    const dropLog = await touchLog(page);
    check(dropLog === `${DOWN}+ ${JUMP}+ ${DOWN}- ${JUMP}-`, `Down and Jump were not held as the fingers were: ${dropLog}`);
    const landed = await shot(page);

    // Right held walks the other way.
    await touch(page, "touchStart", [padPoint(c.pad, "right", 13)]);
    await page.waitFrames(10);
    await touch(page, "touchEnd");
    await page.waitFrames(3);
    check((await touchLog(page)) === `${RIGHT}+ ${RIGHT}-`, "Right was not held as the finger was");
    const rightMoved = changedPixels(landed, await shot(page), part(view, 0, 0.3, 1, 0.7));
    check(rightMoved > 200, `holding Right did not walk: ${rightMoved} pixels changed`);

    // Two fingers on Jump count once; x held while Up is pressed holds both.
    await touch(page, "touchStart", [on(c.jump, 5)]);
    await touch(page, "touchStart", [on(c.jump, 5), { x: c.jump.x + c.jump.r / 2, y: c.jump.y, id: 6 }]);
    await touch(page, "touchEnd", [on(c.jump, 5)]);
    const oneLifted = await touchLog(page);
    check(oneLifted === `${JUMP}+`, `two fingers on Jump, one lifted: ${oneLifted}`);
    await touch(page, "touchEnd");
    await touch(page, "touchStart", [on(c.anchor, 7)]);
    await touch(page, "touchStart", [on(c.anchor, 7), padPoint(c.pad, "up", 8)]);
    await page.waitFrames(3);
    await touch(page, "touchEnd");
    await page.waitFrames(20);
    const twoLog = await touchLog(page);
    check(twoLog === `${JUMP}- ${ANCHOR}+ ${UP}+ ${ANCHOR}- ${UP}-`,
      `a second finger on Jump, or x with Up, was not held as the fingers were: ${twoLog}`);

    // A finger that slides off Left lets go: the player walks, then stops.
    const slider = padPoint(c.pad, "left", 9);
    const beforeLeft = await shot(page);
    await touch(page, "touchStart", [slider]);
    await page.waitFrames(6);
    // Out over the pad's left edge, towards the screen's.
    for (const reach of [0.85, 1.0, 1.1])
      await touch(page, "touchMove", [{ x: c.pad.x - reach * c.pad.r, y: slider.y, id: 9 }]);
    await page.waitFrames(3);
    const slideLog = await touchLog(page);
    check(slideLog === `${LEFT}+ ${LEFT}-`, `sliding off Left did not let go of it: ${slideLog}`);
    await page.waitFrames(5);
    const stopped = await shot(page);
    await page.waitFrames(20);
    const later = await shot(page, "landscape_slid_off.png");
    await touch(page, "touchEnd");
    check(changedPixels(beforeLeft, stopped, part(view, 0, 0.3, 1, 0.7)) > 50, "holding Left did not walk");
    const drift = changedPixels(stopped, later, part(view, 0, 0.3, 1, 0.7));
    check(drift < 30, `the player walks on after the finger slid off Left: ${drift} pixels changed`);

    // touchcancel and a lost focus let go of everything.
    // (Left and Up: nothing but the walk moves, and what is still in the
    // air from before has landed by the time the picture is compared.)
    await touch(page, "touchStart", [padPoint(c.pad, "left", 10), padPoint(c.pad, "up", 11)]);
    await page.waitFrames(3);
    await touch(page, "touchCancel");
    await page.waitFrames(15);
    const cancelLog = await touchLog(page);
    check(cancelLog === `${LEFT}+ ${UP}+ ${LEFT}- ${UP}- all`, `touchcancel did not let go of all: ${cancelLog}`);
    const cancelled = await shot(page);
    await page.waitFrames(20);
    const afterCancel = changedPixels(cancelled, await shot(page), part(view, 0, 0.3, 1, 0.7));
    check(afterCancel < 30, `the player walks on after touchcancel: ${afterCancel} pixels changed`);
    await touch(page, "touchStart", [padPoint(c.pad, "right", 12)]);
    await page.evaluate("window.dispatchEvent(new FocusEvent('blur')); 1");
    await touch(page, "touchEnd");
    const blurLog = await touchLog(page);
    check(blurLog === `${RIGHT}+ ${RIGHT}- all`, `a lost focus did not let go of Right: ${blurLog}`);
    await checkStill(page, "at the end");
    const errors = page.console.filter((m) => m.type === "error").map((m) => m.text);
    check(errors.length === 0 && page.errors.length === 0, `errors: ${JSON.stringify([...errors, ...page.errors])}`);
  }),
};

await runCases("touch_test.mjs", cases);
