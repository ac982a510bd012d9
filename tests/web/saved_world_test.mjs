// The player's world in the browser, kept through what players do with
// tabs, one case in one engine per run:
//
//   node saved_world_test.mjs WEB_BUILD_DIR ENGINE CASE [OUTPUT_DIR]
//   node saved_world_test.mjs --list
//
// A reload of every kind keeps what was played since the last timed save;
// two tabs of the site take turns, one writer at a time, and no tab ever
// writes a world older than the one stored; persistent storage is asked for
// once play has begun; and a run the page has given up on stays over.
// Every world the page hands to IndexedDB is logged from outside (a digest
// of its bytes, its generation, and whether the page was going away), in
// the origin's localStorage, which every tab and every reload shares.
import { KEYS } from "./browsers.mjs";
import { check, except, runCases, save } from "./run_case.mjs";

const PUT_LOG = `
(function () {
  const digest = (buffer) => {
    const bytes = new Uint8Array(buffer);
    let h = 2166136261;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
    return h.toString(16) + ":" + bytes.length;
  };
  window.testDigest = digest;
  const identity = (value) => value instanceof ArrayBuffer ? { digest: digest(value) } : null;
  window.testGoingAway = false;
  addEventListener("pagehide", () => { window.testGoingAway = true; });
  document.addEventListener("visibilitychange", () => { if (document.hidden) window.testGoingAway = true; });
  // This document, and the tab it is in (the same through reloads).
  const doc = window.testDocument = String(Math.random()).slice(2, 10);
  const tab = sessionStorage.getItem("test.tab") || doc;
  sessionStorage.setItem("test.tab", tab);
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    // The generation is put right after the bytes, in the same transaction.
    if (key === "world" || key === "world.generation") {
      const log = JSON.parse(localStorage.getItem("test.puts") || "[]");
      if (key === "world") log.push({ ...identity(value), tab, doc, goingAway: window.testGoingAway, at: Date.now() });
      else if (log.length && log.at(-1).doc === doc) log.at(-1).generation = value;
      localStorage.setItem("test.puts", JSON.stringify(log));
    }
    return put.apply(this, arguments);
  };
  // What IndexedDB itself gave the page for the world.
  const get = IDBObjectStore.prototype.get;
  IDBObjectStore.prototype.get = function (key) {
    const request = get.apply(this, arguments);
    if (key === "world") request.addEventListener("success", () => { window.testStored = identity(request.result); });
    return request;
  };
})();
`;

// Counts the page's asks for persistent storage (and still asks).
const PERSIST_LOG = `
window.persistAsks = 0;
if (navigator.storage && navigator.storage.persist) {
  const persist = navigator.storage.persist.bind(navigator.storage);
  navigator.storage.persist = () => { window.persistAsks++; return persist(); };
}
`;

// The first page's lock, once granted, reaches the page only when the test
// lets it: the moment in which a second page may ask who plays unanswered.
const LOCK_HELD_BACK = `
(function () {
  const request = navigator.locks.request.bind(navigator.locks);
  let go;
  const gate = new Promise((resolve) => { go = resolve; });
  window.testLetLockGo = () => (go(), 1);
  navigator.locks.request = function (name, options, callback) {
    if (options && options.ifAvailable && !window.testLockHeldBack)
      return request(name, options, (lock) => {
        if (!lock) return callback(lock);
        window.testLockHeldBack = true;
        return gate.then(() => callback(lock));
      });
    return request.apply(null, arguments);
  };
})();
`;

const ASKED_WHO = `
(function () {
  const post = BroadcastChannel.prototype.postMessage;
  BroadcastChannel.prototype.postMessage = function (message) {
    if (message && message.type === "who") window.testAskedWho = true;
    return post.apply(this, arguments);
  };
})();
`;

const HOW_TO_CLOSED = `try { localStorage.setItem("quillet.howToClosed", "1"); } catch (e) {}`;
const BEFORE_LOAD = HOW_TO_CLOSED + PUT_LOG + PERSIST_LOG;

const puts = (page) => page.evaluate(`JSON.parse(localStorage.getItem("test.puts") || "[]")`);

// The world this page loaded: the generation the page says it took, or, from
// a page that keeps none, the digest of what IndexedDB handed it.
const loaded = (page) => page.evaluate(`(() => {
  const s = Module.savedWorld;
  if (s && s.generation !== undefined) return { generation: s.generation };
  return window.testStored || null;
})()`);

function sameWorld(a, b) {
  if (!a || !b) return false;
  if (a.generation !== undefined && b.generation !== undefined) return a.generation === b.generation;
  return a.digest === b.digest;
}

async function waitForGame(page, what) {
  await page.waitFor("!window.beforeReload && window.Module && Module.firstFrameAt && Module.savedWorldTaken", what);
  await page.waitFrames(10);
}

async function openGame(page, server) {
  await page.open(server.url, { width: 1280, height: 760, beforeLoad: BEFORE_LOAD });
  await waitForGame(page, "the first frame");
  return page;
}

// Right held for a while: the world moves on.
async function walk(page, frames) {
  await page.key("rawKeyDown", ...KEYS.right);
  await page.waitFrames(frames);
  await page.key("keyUp", ...KEYS.right);
  await page.waitFrames(5);
}

// The page reloaded as the browser's own command does it.
async function browserReload(page) {
  if (page.engine === "chromium") await page.send("Page.reload");
  else if (page.engine === "firefox") await page.send("browsingContext.reload", { context: page.context, wait: "none" });
  else await page.request("POST", "/refresh", {});
}

// The tab brought to the front with the focus, as a player clicking it
// does: a tab in the background gets no animation frames, and a page
// without the focus pauses (WebKit's driver gives the focus to whichever
// window it last switched to).
async function front(page) {
  if (page.engine === "chromium") await page.browser.send("Target.activateTarget", { targetId: page.targetId });
  else if (page.engine === "firefox") await page.send("browsingContext.activate", { context: page.context });
  else {
    page.browser.current = undefined;
    await page.request("GET", "/window");
  }
}

// The other-tab box's text, or null while none shows.
const elsewhere = (page) => page.evaluate(`(() => { const box = document.getElementById("elsewhere");
  return box && !box.hidden ? box.textContent : null; })()`);

// Every world written after another is newer, whichever tab wrote it (the
// same world written again, as a page does with the copy it took, is not).
function checkNewerEachTime(log) {
  for (let i = 1; i < log.length; i++) {
    const [before, after] = [log[i - 1], log[i]];
    const newer = after.generation > before.generation || (after.generation === before.generation && after.digest === before.digest);
    check(newer, `a world of generation ${after.generation} was written over generation ${before.generation}: ` +
          JSON.stringify(log.slice(Math.max(0, i - 3), i + 1)));
  }
}

const RELOADS = [
  ["location.reload()", (page) => page.evaluate("setTimeout(() => location.reload(), 0), 1")],
  ["the browser's reload", browserReload],
  ["the same address opened again", (page, server) => page.open(server.url, { width: 1280, height: 760, beforeLoad: BEFORE_LOAD })],
];

const cases = {
  // Played past a timed save, walked on, and reloaded within the interval,
  // three ways: the new page continues the world as it was when the old one
  // went away, not as it was at the timed save.
  async reload(browser, server) {
    const page = await openGame(browser.page, server);
    await page.press(...KEYS.z);
    for (const [how, reload] of RELOADS) {
      const writes = await page.evaluate("Module.savedWorldWrites || 0");
      await walk(page, 30);
      await page.waitFor(`(Module.savedWorldWrites || 0) > ${writes}`, "a timed save", 60);
      const timed = (await puts(page)).at(-1);
      await walk(page, 40);
      const old = await page.evaluate("window.beforeReload = true, testDocument");
      await reload(page, server);
      await waitForGame(page, `the first frame after ${how}`);
      const log = await puts(page);
      const last = log.filter((p) => p.doc === old).at(-1);
      check(last.goingAway, `${how}: the old page's last world written was not written as it went away (${JSON.stringify(log.slice(-3))}); ` +
            "a timed save came after the walk, so the case proves nothing: the machine is too slow");
      check(!sameWorld(last, timed), `${how}: the walk after the timed save changed nothing`);
      check(await page.evaluate("!!Module.worldLoaded"), `${how}: no saved world was loaded`);
      const got = await loaded(page);
      check(sameWorld(got, last), `${how}: the page loaded ${JSON.stringify(got)}, not the world the old page wrote as ` +
            `it went away (${JSON.stringify(last)}; the timed save was ${JSON.stringify(timed)})`);
      save(`reload_${RELOADS.findIndex((r) => r[0] === how)}.png`, await page.screenshot());
      await page.press(...KEYS.z);
    }
  },

  // A second tab while the first plays: it says the game is open elsewhere
  // and neither loads nor writes a world; asked to play, it gets the first
  // tab's world as that tab stopped, and the first says where the game went.
  // Asked back, the first plays the second's latest world, and the second
  // closed writes nothing. Every world written is newer than the last.
  tabs: except({ webkit: "MiniBrowser opens a tab behind the first, and WebDriver cannot bring it to the front" },
                (browser, server) => twoPlaces(browser, server, { window: false })),
  windows: (browser, server) => twoPlaces(browser, server, { window: true }),

  // A second page asking who plays just as the first is granted the lock,
  // before the first knows it holds it: told once the first does, it offers
  // to play here instead of waiting with nothing shown.
  together: async (browser, server) => {
    const a = browser.page;
    await a.open(server.url, { width: 1280, height: 760, beforeLoad: BEFORE_LOAD + LOCK_HELD_BACK });
    await a.waitFor("!!window.testLockHeldBack", "the first page's lock");
    const b = await browser.newPage({ window: true });
    await b.open(server.url, { width: 1280, height: 760, beforeLoad: BEFORE_LOAD + ASKED_WHO });
    await b.waitFor("!!window.testAskedWho", "the second page to ask who plays");
    // Time for the question to reach the first page, which cannot answer yet.
    await new Promise((r) => setTimeout(r, 500));
    check(!(await a.evaluate("!!(Module.savedWorld && Module.savedWorld.writer)")), "the first page wrote before its lock reached it");
    await a.evaluate("testLetLockGo()");
    await waitForGame(a, "the first page's game");
    await b.waitFor("!!document.getElementById('elsewhere') && !document.getElementById('elsewhere').hidden",
                    "the second page to say the game is open elsewhere", 10);
    const said = await elsewhere(b);
    check(/open in another tab/.test(said), `the second page says: ${said}`);
    check(!(await b.evaluate("!!Module.savedWorldTaken")), "the second page took a world while the first plays");
    save("together_open_elsewhere.png", await b.screenshot());
  },

  // Persistent storage is asked for once play has begun (the first world
  // written), never on the title and never twice; what the engine grants is
  // printed for the notes.
  persist: except({ webkit: "WebKitGTK's MiniBrowser offers no navigator.storage at all" }, async (browser, server) => {
    const page = await openGame(browser.page, server);
    await page.waitFrames(60);
    check((await page.evaluate("persistAsks")) === 0, "persistent storage was asked for before play began");
    await page.press(...KEYS.z);
    await walk(page, 30);
    await page.waitFor("(Module.savedWorldWrites || 0) > 0", "a timed save", 60);
    await page.waitFor("!!Module.storagePersist", "the page to ask for persistent storage", 10);
    await walk(page, 30);
    await page.evaluate("Module._save_web_world_now(), 1");
    await page.waitFor("(Module.savedWorldWrites || 0) > 1", "a second save", 10);
    await page.waitFrames(10);
    const asks = await page.evaluate("persistAsks");
    check(asks <= 1, `persistent storage was asked for ${asks} times`);
    let answer = null;
    for (let i = 0; i < 50 && answer === null; i++) {
      answer = await page.evaluate("Module.storagePersist.granted");
      if (answer === null) await new Promise((r) => setTimeout(r, 100));
    }
    const persisted = await page.evaluate("navigator.storage.persisted()");
    console.log(`persistent storage in ${page.engine}: persist() ${answer === null ? "gave no answer in 5 s" : answer ? "granted" : "refused"}` +
                `${asks === 0 ? " (persisted already)" : ""}; persisted() is now ${persisted}`);
  }),

  // The graphics given back after the page stopped waiting: the box that
  // says the game cannot go on stays, and the game stays stopped under it.
  async late_graphics(browser, server) {
    const page = await openGame(browser.page, server);
    await page.press(...KEYS.z);
    await walk(page, 20);
    await page.evaluate(`window.loser = document.getElementById("canvas").getContext("webgl").getExtension("WEBGL_lose_context");
      loser.loseContext(), 1`);
    await page.waitFor("document.body.dataset.state === 'failed'", "the page to stop waiting for the graphics", 60);
    const said = await page.evaluate("document.getElementById('message').textContent");
    check(/cannot go on/.test(said), `the page says: ${said}`);
    const stoppedAt = await page.evaluate("Module.quilletFrame.count");
    await page.evaluate("loser.restoreContext(), 1");
    await page.waitFrames(60);
    save("late_graphics.png", await page.screenshot());
    const ran = (await page.evaluate("Module.quilletFrame.count")) - stoppedAt;
    check(ran === 0, `the game ran ${ran} frames behind the box once the graphics came back`);
    check(await page.evaluate("!document.getElementById('message').hidden && document.body.dataset.state === 'failed'"),
          "the box went away");
  },
};

async function twoPlaces(browser, server, { window }) {
  const a = await openGame(browser.page, server);
  await a.press(...KEYS.z);
  await walk(a, 30);
  await a.waitFor("(Module.savedWorldWrites || 0) > 0", "a timed save in the first tab", 60);
  const aDoc = await a.evaluate("testDocument");

  const b = await browser.newPage({ window });
  await b.open(server.url, { width: 1280, height: 760, beforeLoad: BEFORE_LOAD });
  await b.waitFor("window.Module && Module.firstFrameAt", "the second tab's first frame");
  await b.waitFor("!!document.getElementById('elsewhere') && !document.getElementById('elsewhere').hidden",
                  "the second tab to say the game is open elsewhere", 30);
  const said = await elsewhere(b);
  check(/open in another tab/.test(said), `the second tab says: ${said}`);
  save(`${window ? "windows" : "tabs"}_open_elsewhere.png`, await b.screenshot());
  await b.waitFrames(30);
  check(!(await b.evaluate("!!Module.savedWorldTaken")), "the second tab took a world while the first plays");
  check(await a.evaluate("Module.savedWorld.writer"), "the first tab stopped being the one that writes");
  const bDoc = await b.evaluate("testDocument");
  check(!(await puts(b)).some((p) => p.doc === bDoc), "the second tab wrote a world while the first plays");

  // The first tab slow to let go, as over a slow disk: it saves and stops
  // at once, but the lock goes only once the second has drawn 30 frames
  // since the click. The second plays the world as it comes, with no key
  // pressed or click made after Play here.
  await a.evaluate(`(() => { const s = Module.savedWorld, release = s.releaseLock;
    s.releaseLock = () => { window.testRelease = release; }; })(), 1`);
  await front(b);
  await b.evaluate("document.getElementById('elsewhere-play').click(), 1");
  await a.waitFor("!!window.testRelease", "the first tab to save and stop", 30);
  await b.waitFrames(30);
  check(!(await b.evaluate("!!Module.savedWorldTaken")), "the second tab took a world before the first let it go");
  await a.evaluate("testRelease(), 1");
  await waitForGame(b, "the second tab to take the world");
  check(await b.evaluate("!!Module.worldLoaded"), "the second tab loaded no world");
  const handed = (await puts(b)).filter((p) => p.doc === aDoc).at(-1);
  const got = await loaded(b);
  check(sameWorld(got, handed), `the second tab loaded ${JSON.stringify(got)}, not the first's last world ${JSON.stringify(handed)}`);
  check(await elsewhere(b) === null, "the second tab still shows the other-tab box");
  await a.waitFor("Module.savedWorld.place === 'handed over'", "the first tab to hand over", 30);
  check(/now played in another tab/.test(await elsewhere(a)), `the first tab says: ${await elsewhere(a)}`);
  const stoppedAt = await a.evaluate("Module.quilletFrame.count");

  await b.press(...KEYS.z);
  await walk(b, 30);
  await b.waitFor("(Module.savedWorldWrites || 0) > 0", "a timed save in the second tab", 60);
  await walk(b, 20);
  check((await a.evaluate("Module.quilletFrame.count")) === stoppedAt, "the first tab played on after handing over");

  await front(a);
  await a.evaluate("window.beforeReload = true, document.getElementById('elsewhere-play').click(), 1");
  await waitForGame(a, "the first tab to take the world back");
  const last = (await puts(a)).filter((p) => p.doc === bDoc).at(-1);
  const back = await loaded(a);
  check(sameWorld(back, last), `the first tab took back ${JSON.stringify(back)}, not the second's last world ${JSON.stringify(last)}`);
  await b.waitFor("Module.savedWorld.place === 'handed over'", "the second tab to hand over", 30);
  save(`${window ? "windows" : "tabs"}_handed_over.png`, await b.screenshot());

  const written = (await puts(a)).length;
  await b.close();
  await new Promise((r) => setTimeout(r, 2000));
  const log = await puts(a);
  check(log.length === written, `the closed second tab wrote: ${JSON.stringify(log.slice(written))}`);
  checkNewerEachTime(log);
}

await runCases("saved_world_test.mjs", cases);
