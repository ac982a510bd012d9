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
import { check, engine, runCases, save } from "./run_case.mjs";

const PUT_LOG = `
(function () {
  const digest = (buffer) => {
    const bytes = new Uint8Array(buffer);
    let h = 2166136261;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
    return h.toString(16) + ":" + bytes.length;
  };
  window.testDigest = digest;
  // What a stored value holds: the bytes alone, or bytes with a generation.
  const identity = (value) => value instanceof ArrayBuffer ? { digest: digest(value) } :
    value && value.bytes ? { digest: digest(value.bytes), generation: value.generation } : null;
  window.testIdentity = identity;
  window.testGoingAway = false;
  addEventListener("pagehide", () => { window.testGoingAway = true; });
  document.addEventListener("visibilitychange", () => { if (document.hidden) window.testGoingAway = true; });
  // This document, and the tab it is in (the same through reloads).
  const doc = window.testDocument = String(Math.random()).slice(2, 10);
  const tab = sessionStorage.getItem("test.tab") || doc;
  sessionStorage.setItem("test.tab", tab);
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (key === "world") {
      const log = JSON.parse(localStorage.getItem("test.puts") || "[]");
      log.push({ ...identity(value), tab, doc, goingAway: window.testGoingAway, at: Date.now() });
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

const HOW_TO_CLOSED = `try { localStorage.setItem("quillet.howToClosed", "1"); } catch (e) {}`;
const BEFORE_LOAD = HOW_TO_CLOSED + PUT_LOG;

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
};

await runCases("saved_world_test.mjs", cases);
