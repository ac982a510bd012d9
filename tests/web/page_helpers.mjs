// What every engine's page offers on top of its protocol's few commands
// (open, evaluate, key, screenshot, resize): waiting on the page's state and
// its animation frames, and key presses. One copy, so the three engines wait
// and press alike.

// Counts animation frames from the first script of every document; the game
// runs one frame per animation frame, so cases wait in frames, not seconds.
export const FRAME_COUNTER =
  "window.testFrames = 0; (function tick() { window.testFrames++; requestAnimationFrame(tick); })();";

const NAVIGATING = /navigat|context|realm|destroyed|no such frame|unload/i;

export function addPageHelpers(page) {
  // Polls until the expression is truthy; fails with what after the limit
  // (a limit against a hung page, never a measurement).
  page.waitFor = async (expression, what, seconds = 120) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      // While the page navigates (a reload) an evaluation may find no page
      // to run in: that is "not yet", not a failure. Each protocol words it
      // its own way.
      let done = false;
      try {
        done = await page.evaluate(expression);
      } catch (e) {
        if (!NAVIGATING.test(e.message)) throw e;
      }
      if (done) return;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  // Animation frames the page has had since it loaded.
  page.frames = () => page.evaluate("window.testFrames");
  page.waitFrames = async (count) => {
    const target = (await page.frames()) + count;
    await page.waitFor(`window.testFrames >= ${target}`, `${count} frames`);
  };
  // Down, a few animation frames, up.
  page.press = async (key, code, keyCode, framesHeld = 3) => {
    await page.key("rawKeyDown", key, code, keyCode);
    await page.waitFrames(framesHeld);
    await page.key("keyUp", key, code, keyCode);
  };
  return page;
}

// WebDriver names keys by code points of its own (the W3C key table);
// printable keys are themselves.
const WEBDRIVER_KEYS = {
  Escape: "\uE00C",
  Enter: "\uE007",
  Tab: "\uE004",
  Backspace: "\uE003",
  Shift: "\uE008",
  Control: "\uE009",
  Alt: "\uE00A",
  Meta: "\uE03D",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xe031 + i)])),
};

export function webDriverKey(key) {
  if (WEBDRIVER_KEYS[key]) return WEBDRIVER_KEYS[key];
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver value for the key ${key}`);
}

// Key actions for WebDriver (BiDi and classic share the shape): "rawKeyDown"
// or "keyDown" presses, "keyUp" lets go, "tap" is both in one batch, and a
// chord holds the modifier (Control, Alt, Shift, Meta) around a tap.
export function keyActions(type, key, modifier) {
  const value = webDriverKey(key);
  let steps = [{ type: type === "keyUp" ? "keyUp" : "keyDown", value }];
  if (type === "tap" || type === "chord") steps = [{ type: "keyDown", value }, { type: "keyUp", value }];
  if (type === "chord") {
    const held = webDriverKey(modifier);
    steps = [{ type: "keyDown", value: held }, ...steps, { type: "keyUp", value: held }];
  }
  return [{ type: "key", id: "keyboard", actions: steps }];
}

// The game's keys as [key, code, keyCode] (the DOM's names; Chromium's
// protocol wants all three, WebDriver derives its own from the key).
export const KEYS = {
  z: ["z", "KeyZ", 90],
  x: ["x", "KeyX", 88],
  s: ["s", "KeyS", 83],
  right: ["ArrowRight", "ArrowRight", 39],
  left: ["ArrowLeft", "ArrowLeft", 37],
  down: ["ArrowDown", "ArrowDown", 40],
  up: ["ArrowUp", "ArrowUp", 38],
  space: [" ", "Space", 32],
  escape: ["Escape", "Escape", 27],
  enter: ["Enter", "Enter", 13],
  f1: ["F1", "F1", 112],
  f2: ["F2", "F2", 113],
  f3: ["F3", "F3", 114],
  f4: ["F4", "F4", 115],
  f5: ["F5", "F5", 116],
  f11: ["F11", "F11", 122],
  r: ["r", "KeyR", 82],
  // Modifiers, for page.chord(KEYS.control, ...KEYS.r).
  control: ["Control", "ControlLeft", 17],
  alt: ["Alt", "AltLeft", 18],
  shift: ["Shift", "ShiftLeft", 16],
  meta: ["Meta", "MetaLeft", 91],
};
