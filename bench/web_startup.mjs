// Start-up of the browser build in headless Chromium, from the page's
// navigation to its first presented frame (the animation frame after the
// game's first one), beside a floor page that fetches the same three files,
// makes one WebGL context with the game's attributes and clears it once
// (web_startup_floor.html). Each of RUNS rounds launches a fresh browser for
// the game, then another for the floor.
//
//   node bench/web_startup.mjs WEB_BUILD_DIR RUNS
//
// Every time is the page's own clock (navigation and resource timing, and
// performance.now at hooks a first script puts on the page's calls and on
// Emscripten's Module), so the browser's own launch is not counted. Prints
// one line per run, then medians over the runs:
//   web_startup_ms GAME runs ...         the game's first presented frame
//   web_startup_floor_ms FLOOR runs ...  the floor's
//   web_startup_phase NAME GAME FLOOR    the median time of each milestone,
//                                        in ms since navigation ("-": the
//                                        page has no such milestone)
//   web_startup_detail NAME GAME FLOOR   the median time inside some calls
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { Browser } from "../tests/web/devtools_pipe.mjs";
import { serveFolder } from "../tests/web/static_server.mjs";

const [webDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const benchDir = dirname(new URL(import.meta.url).pathname);
const FLOOR_PAGE = "web_startup_floor.html";
const floorHtml = readFileSync(join(benchDir, FLOOR_PAGE));

// Run before any script of the page. Times the calls start-up is made of
// (WebGL context creation, every WebGL call, WebAssembly compilation and
// instantiation, the AudioContext, IndexedDB's open and read) and, on the
// game's page, hooks Emscripten's Module as the page hands it over: when
// the script runs, the program is instantiated, main starts and returns,
// and the first frame is drawn. A mark keeps its first time; startGlAt
// holds the time spent in WebGL calls so far at some of them.
const PROBE = `
window.startMarks = {}; window.startSpans = []; window.startGl = 0; window.startGlAt = {};
(function () {
  const now = () => performance.now();
  const mark = (name) => { if (!(name in startMarks)) startMarks[name] = now(); };
  const markGl = (name) => { if (!(name in startMarks)) startGlAt[name] = startGl; mark(name); };
  const record = (name, start) => startSpans.push({ name, start, end: now() });
  const span = (owner, key, name) => {
    const original = owner[key];
    if (typeof original !== "function") return;
    owner[key] = function (...args) {
      const start = now();
      const result = original.apply(this, args);
      if (result && typeof result.then === "function") result.then(() => record(name, start), () => {});
      else record(name, start);
      return result;
    };
  };
  span(WebAssembly, "compile", "wasm_compile");
  span(WebAssembly, "compileStreaming", "wasm_compile");
  span(WebAssembly, "instantiate", "wasm_instantiate");
  span(WebAssembly, "instantiateStreaming", "wasm_instantiate");
  span(HTMLCanvasElement.prototype, "getContext", "get_context");
  const gl = WebGLRenderingContext.prototype;
  for (const key of Object.getOwnPropertyNames(gl)) {
    const d = Object.getOwnPropertyDescriptor(gl, key);
    if (typeof d.value !== "function" || key === "constructor") continue;
    const original = d.value;
    gl[key] = function (...args) {
      const start = now();
      try { return original.apply(this, args); } finally { startGl += now() - start; }
    };
  }
  if (window.AudioContext) {
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
      constructor(...args) { const start = now(); super(...args); record("audio_context", start); }
    };
  }
  const succeeded = (owner, key, name) => {
    const original = owner[key];
    owner[key] = function (...args) {
      const start = now();
      const request = original.apply(this, args);
      request.addEventListener("success", () => record(name, start));
      return request;
    };
  };
  succeeded(IDBFactory.prototype, "open", "indexeddb_open");
  succeeded(IDBObjectStore.prototype, "get", "indexeddb_get");
  let callbackStart = 0;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => { callbackStart = now(); callback(time); });

  function wrapped(m, key, wrap) {
    let value;
    Object.defineProperty(m, key, {
      configurable: true, enumerable: true, get: () => value,
      set: (v) => { value = typeof v === "function" && !v.probed ? Object.assign(wrap(v), { probed: true }) : v; },
    });
  }
  function hook(m) {
    const shown = m.onFirstFrame;
    wrapped(m, "onFirstFrame", (f) => function (...args) {
      if (!("first_frame_drawn" in startMarks)) startMarks.first_frame_started = callbackStart;
      markGl("first_frame_drawn");
      request(() => { if (window.presentedAt === undefined) window.presentedAt = now(); });
      return f.apply(this, args);
    });
    m.onFirstFrame = shown;
    wrapped(m, "getPreloadedPackage", (f) => function (...args) { mark("script_runs"); return f.apply(this, args); });
    wrapped(m, "instantiateWasm", (f) => function (imports, receive) {
      mark("instantiate_asked");
      return f.call(this, imports, (...got) => { mark("instantiated"); return receive(...got); });
    });
    m.onRuntimeInitialized = () => markGl("main_started");
    m.postRun = [() => markGl("main_returned")];
  }
  // page.js hands its Module over by assigning window.Module.
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true, enumerable: true, get: () => module,
    set: (m) => { if (m !== module) { module = m; if (m && typeof m === "object") hook(m); } },
  });
})();
`;

const COLLECT = `JSON.stringify((() => {
  const nav = performance.getEntriesByType("navigation")[0];
  const files = {};
  for (const e of performance.getEntriesByType("resource")) {
    files[e.name.slice(e.name.lastIndexOf("/") + 1)] = { start: e.startTime, end: e.responseEnd };
  }
  return { html: nav.responseEnd, files, marks: startMarks, spans: startSpans, glAt: startGlAt,
           floor: window.floorMarks || null, presented: presentedAt };
})())`;

async function measure(url) {
  const browser = await Browser.launch();
  try {
    const page = browser.page;
    await page.open(url, { width: 1280, height: 760, beforeLoad: PROBE });
    await page.waitFor("window.presentedAt !== undefined", "the first presented frame", 300);
    return JSON.parse(await page.evaluate(COLLECT));
  } finally {
    await browser.close();
  }
}

const GAME_FILES = ["quillet.js", "quillet.wasm", "quillet.data"];

// A run's milestones, in ms since navigation, and the calls inside them.
function milestones(r) {
  const firstSpan = (name) => r.spans.filter((s) => s.name === name).sort((a, b) => a.start - b.start)[0];
  const files = GAME_FILES.map((f) => r.files[f]);
  const context = firstSpan("get_context");
  const m = {
    html_received: r.html,
    downloads_asked: Math.min(...files.map((f) => f.start)),
    downloads_done: Math.max(...files.map((f) => f.end)),
    webgl_context_made: context.end,
    presented: r.presented,
  };
  const detail = { webgl_context_call: context.end - context.start };
  if (r.floor) {
    Object.assign(m, { first_frame_started: r.floor.frameStarted, first_frame_drawn: r.floor.frameDrawn });
    return { m, detail };
  }
  const compile = firstSpan("wasm_compile");
  Object.assign(m, r.marks);
  if (compile) m.wasm_compiled = compile.end;
  detail.wasm_compile = compile ? compile.end - compile.start : undefined;
  detail.gl_in_main = r.glAt.main_returned - r.glAt.main_started;
  detail.gl_in_first_frame = r.glAt.first_frame_drawn - r.glAt.main_returned;
  const read = firstSpan("indexeddb_get");
  if (read) m.saved_world_read = read.end;
  const audio = firstSpan("audio_context");
  if (audio) detail.audio_context_call = audio.end - audio.start;
  return { m, detail };
}

// The milestones in the order a page reaches them (the game's program
// start has no counterpart on the floor page).
const MILESTONES = ["html_received", "downloads_asked", "downloads_done", "webgl_context_made", "wasm_compiled",
                    "script_runs", "instantiated", "main_started", "main_returned", "saved_world_read",
                    "first_frame_started", "first_frame_drawn", "presented"];

const median = (values) => {
  const v = values.filter((x) => x !== undefined && !Number.isNaN(x)).sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : undefined;
};
const ms = (x) => (x === undefined ? "-" : x.toFixed(1));
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

const server = await serveFolder(resolve(webDir), (path) => (path === `/${FLOOR_PAGE}` ? { body: floorHtml } : undefined));
const game = [];
const floor = [];
try {
  for (let run = 0; run < runs; run++) {
    game.push(milestones(await measure(server.url)));
    floor.push(milestones(await measure(server.url + FLOOR_PAGE)));
    const g = game[run].m;
    const f = floor[run].m;
    console.log(`web_startup_run ${run + 1} game ${ms(g.presented)} floor ${ms(f.presented)} load ${load()} | game ` +
                MILESTONES.map((name) => `${name} ${ms(g[name])}`).join(" "));
  }
} finally {
  server.close();
}

const totals = (list) => list.map((r) => r.m.presented);
const gameTotal = median(totals(game));
const floorTotal = median(totals(floor));
const runsOf = (list) => totals(list).map((t) => t.toFixed(0)).join(" ");
console.log(`web_startup_ms ${gameTotal.toFixed(1)} runs ${runsOf(game)}`);
console.log(`web_startup_floor_ms ${floorTotal.toFixed(1)} runs ${runsOf(floor)} ratio ${(gameTotal / floorTotal).toFixed(2)}`);
for (const name of MILESTONES) {
  console.log(`web_startup_phase ${name} ${ms(median(game.map((r) => r.m[name])))} ${ms(median(floor.map((r) => r.m[name])))}`);
}
for (const name of Object.keys(game[0].detail)) {
  console.log(`web_startup_detail ${name} ${ms(median(game.map((r) => r.detail[name])))} ` +
              `${ms(median(floor.map((r) => r.detail[name])))}`);
}
