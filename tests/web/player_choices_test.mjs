// What the player chooses around the game, in real browsers, one case in
// one engine per run:
//
//   node player_choices_test.mjs WEB_BUILD_DIR ENGINE CASE [OUTPUT_DIR]
//   node player_choices_test.mjs --list
//
// The page losing the focus pauses the game under PAUSED and the focus
// back goes on with a normal dt; an action given another key in How to
// play is driven by it, shown in the controls table and kept for the next
// visit; M and the mute button silence the mixed stream, the slider turns
// it down, and both are kept. Exit status 0 when the case holds.
import { KEYS } from "./browsers.mjs";
import { decodePng, pixelAt } from "./png_pixels.mjs";
import { check, consoleErrors, runCases, save } from "./run_case.mjs";

const W = ["w", "KeyW", 87];
const M = ["m", "KeyM", 77];

// Each game frame's dt by its number; what the page posts to the audio
// worklet, as the largest sample since the last reset.
const PROBES = `
window.frameDts = {};
(function noteDt() {
  if (window.Module && Module.quilletFrame) frameDts[Module.quilletFrame.count] = Module.quilletFrame.dt;
  requestAnimationFrame(noteDt);
})();
window.loudest = 0;
window.postedBuffers = 0;
(function watch() {
  const audio = window.Module && Module.quilletAudio;
  if (audio && audio.worklet && !audio.worklet.port.watched) {
    const port = audio.worklet.port, post = port.postMessage.bind(port);
    port.watched = true;
    port.postMessage = (data, transfer) => {
      if (data && data.left) {
        postedBuffers++;
        for (const s of data.left) loudest = Math.max(loudest, Math.abs(s));
      }
      return post(data, transfer);
    };
  }
  setTimeout(watch, 20);
})();
`;

// Each case starts on a fresh profile; each visit has an address of its own,
// so no visit's page comes from the offline cache with an earlier one's
// preload (WebKit's is written into the page).
let visits = 0;
async function openGame(browser, server, { howTo = false } = {}) {
  const page = browser.page;
  const setUp = `try { localStorage.setItem("quillet.howToClosed", "${howTo ? 0 : 1}"); } catch (e) {}`;
  await page.open(`${server.url}?visit=${++visits}`, { width: 1280, height: 760, beforeLoad: setUp + PROBES });
  await page.waitFor("window.Module && Module.firstFrameAt && Module.savedWorldTaken", "the first frame");
  await page.waitFrames(10);
  return page;
}

async function canvasBox(page) {
  return page.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
}

// Shares of white in a band of the canvas: x and y as fractions of it.
async function whiteIn(page, x0, x1, y0, y1) {
  const image = decodePng(await page.screenshot());
  const box = await canvasBox(page);
  let white = 0, all = 0;
  for (let y = Math.floor(box.y + box.height * y0); y < box.y + box.height * y1; y++)
    for (let x = Math.floor(box.x + box.width * x0); x < box.x + box.width * x1; x++, all++) {
      const [r, g, b] = pixelAt(image, x, y);
      if (r > 200 && g > 200 && b > 200) white++;
    }
  return white / all;
}
// "PAUSED" across the middle of the 16:9 picture; the title's strokes above it.
const pausedWhite = (page) => whiteIn(page, 0.34, 0.66, 0.44, 0.56);
const titleWhite = (page) => whiteIn(page, 0.25, 0.75, 0.25, 0.42);

// The page's errors but the saved world's: WebKit's storage may keep a
// visit just left for a moment, and the world then starts afresh, which is
// the saved world's own business, not these cases'.
const errorsOf = (page) => consoleErrors(page).filter((text) => !text.startsWith("Saved world not loaded"));

const cases = {
  // A blur of the window, as the browser sends one when another window
  // takes the keyboard (sent by the page itself: the drivers have no way to
  // take a headless window's focus), pauses: no game frame runs, the audio
  // context is suspended, the picture says PAUSED over the dimmed world.
  // The focus back runs the next frame with 1/60 s and play goes on. The
  // focus moving among the page's controls is no pause, nor a focused
  // control disabled (as Play here is by its click), which leaves no
  // element focused: the window keeps the focus.
  async away(browser, server) {
    const page = await openGame(browser, server);
    await page.press(...KEYS.z);
    await page.waitFor("Module.quilletAudio && Module.quilletAudio.context.state === 'running'", "the audio to start");
    await page.waitFrames(60);
    check((await pausedWhite(page)) < 0.01, "PAUSED before any pause");
    const before = await page.evaluate(`(() => { const button = document.getElementById("how-to-open");
      window.testBlurs = 0;
      button.addEventListener("blur", () => testBlurs++, { once: true });
      document.getElementById("canvas").focus(); button.focus(); button.disabled = true;
      return Module.quilletFrame.count; })()`);
    await page.waitFor(`document.activeElement !== document.getElementById("how-to-open")`, "the disabled button to lose the focus", 10);
    await page.waitFrames(30);
    const ran = (await page.evaluate("Module.quilletFrame.count")) - before;
    if (!(await page.evaluate("testBlurs")))
      console.log(`away in ${page.engine}: the disabled button sent no blur (the document has the focus: ` +
                  `${await page.evaluate("document.hasFocus()")}), so only the game frames are checked`);
    check(ran >= 20, `${ran} game frames ran in 30 animation frames after a control lost the focus`);
    check((await pausedWhite(page)) < 0.01, "PAUSED after a control lost the focus");
    await page.evaluate(`document.getElementById("how-to-open").disabled = false, 1`);
    await page.evaluate(`window.dispatchEvent(new FocusEvent("blur")); 1`);
    await page.waitFrames(5);
    const frames = await page.evaluate("Module.quilletFrame.count");
    const shot = await page.screenshot();
    save("paused.png", shot);
    check((await pausedWhite(page)) > 0.04, "no PAUSED on the canvas");
    await page.waitFor("Module.quilletAudio.context.state === 'suspended'", "the audio to stop", 10);
    await page.waitFrames(60);
    check((await page.evaluate("Module.quilletFrame.count")) === frames, "game frames ran while away");
    // A key the page is not focused for never comes; a press would be the
    // player back. The focus back:
    await page.evaluate(`window.dispatchEvent(new FocusEvent("focus")); 1`);
    await page.waitFor(`frameDts[${frames + 1}] !== undefined`, "a frame after the focus came back");
    const dt = await page.evaluate(`frameDts[${frames + 1}]`);
    check(Math.abs(dt - 1 / 60) < 1e-9, `the first frame back ran ${dt} s`);
    await page.waitFrames(5);
    check((await pausedWhite(page)) < 0.01, "PAUSED stayed after the focus came back");
    await page.waitFor("Module.quilletAudio && Module.quilletAudio.context.state === 'running'", "the audio to go on", 10);
    check(errorsOf(page).length === 0, `errors: ${JSON.stringify(errorsOf(page))}`);
  },

  // How to play's Jump button, then w: w starts the game from the title and
  // z no longer does; the table says W where it said Z; the next visit
  // keeps it; Default keys gives z back.
  async remap(browser, server) {
    let page = await openGame(browser, server, { howTo: true });
    await page.waitFor("!document.getElementById('how-to').hidden", "How to play");
    check((await page.evaluate(`document.querySelector("#how-to table td").textContent`)) === "Left / Right",
      "the table's first key is not Left / Right");
    await page.evaluate(`document.querySelector("#your-keys button[data-action=jump]").click(), 1`);
    await page.press(...W);
    await page.waitFor(`localStorage.getItem("quillet.keys") === '{"jump":"w"}'`, "the choice to be kept");
    const cells = await page.evaluate(`[...document.querySelectorAll("#how-to table td:first-child")].map((c) => c.textContent)`);
    check(cells.includes("W") && cells.includes("Down + W") && !cells.includes("Z"), `the table shows ${cells}`);
    const label = await page.evaluate(`document.querySelector("#your-keys button[data-action=jump]").getAttribute("aria-label")`);
    check(label === "Jump: W. Press to choose another key", `the button says ${label}`);
    save("keys_chosen.png", await page.screenshot());
    // The w that was chosen did not reach the game: the title is there.
    check((await titleWhite(page)) > 0.03, "the title went with the key that was chosen");
    await page.press(...KEYS.z);
    await page.waitFrames(30);
    check((await titleWhite(page)) > 0.03, "z still started the game");

    page = await openGame(browser, server);
    await page.press(...W);
    await page.waitFrames(30);
    check((await titleWhite(page)) < 0.005, "w, kept from the last visit, did not start the game");

    page = await openGame(browser, server, { howTo: true });
    await page.evaluate(`document.getElementById("keys-default").click(), 1`);
    check((await page.evaluate(`localStorage.getItem("quillet.keys")`)) === null, "the choice stayed stored");
    await page.press(...W);
    await page.waitFrames(30);
    check((await titleWhite(page)) > 0.03, "w started the game after Default keys");
    await page.press(...KEYS.z);
    await page.waitFrames(30);
    check((await titleWhite(page)) < 0.005, "z did not start the game after Default keys");
    check(errorsOf(page).length === 0, `errors: ${JSON.stringify(errorsOf(page))}`);
  },

  // M mutes: the jump's buffers go to the output silent; the button shows
  // it; the next visit starts muted; the button unmutes and the slider at
  // 50 plays the jump at a quarter of its samples' size.
  async sound(browser, server) {
    let page = await openGame(browser, server);
    await page.press(...M);
    await page.waitFor(`JSON.parse(localStorage.getItem("quillet.sound") || "{}").muted === true`, "the mute to be kept");
    check((await page.evaluate(`document.getElementById("sound-mute").getAttribute("aria-pressed")`)) === "true",
      "the button does not show the mute");
    await page.press(...KEYS.z); // starts the game and jumps
    await page.waitFor("postedBuffers > 20", "the output to run", 30);
    await page.waitFrames(60);
    check((await page.evaluate("loudest")) === 0, "sound came through the mute");

    page = await openGame(browser, server);
    check((await page.evaluate(`document.getElementById("sound-mute").textContent`)) === "Unmute",
      "the next visit forgot the mute");
    await page.evaluate(`(() => { const v = document.getElementById("sound-volume"); v.value = "50";
      v.dispatchEvent(new Event("input", { bubbles: true })); return 1; })()`);
    const stored = await page.evaluate(`localStorage.getItem("quillet.sound")`);
    check(stored === '{"volume":50,"muted":false}', `stored ${stored}`);
    await page.press(...KEYS.z);
    await page.waitFor("postedBuffers > 20", "the output to run", 30);
    await page.waitFrames(30);
    let loudest = 0;
    for (let attempt = 0; attempt < 5 && loudest === 0; attempt++) {
      await page.press(...KEYS.z);
      await page.waitFrames(40);
      loudest = await page.evaluate("loudest");
    }
    check(loudest > 0 && loudest <= 0.26, `the jump at 50 % peaked at ${loudest}`);
    check(errorsOf(page).length === 0, `errors: ${JSON.stringify(errorsOf(page))}`);
  },
};

await runCases("player_choices_test.mjs", cases);
