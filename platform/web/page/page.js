// Quillet's page: starts the game's three downloads at once and shows their
// progress until the first frame, says in a sentence a player understands
// why the game cannot start or why it stopped (the reason goes to the
// console), offers another run after an end, and shows how to play.
//
// The page fetches the game's files itself rather than leaving it to
// Emscripten's loader: quillet.js, quillet.wasm and quillet.data all start
// at once, every byte of them counts on one bar, and a file that is missing
// is named. The loader then takes them from memory: the packaged data
// through Module.getPreloadedPackage, the compiled program through
// Module.instantiateWasm. WebGL is checked as soon as they are here, while
// the program still compiles, on the game's own canvas at the size the game
// gives it and with the attributes it asks for (web_main), so the context
// the check makes is the one the game then gets, and no download waits for
// it.
//
// The game tells the page what happens through Module's hooks: onFirstFrame,
// onStartFailed(what), onGameEnded(reason: "" when the game returned, "exit
// N" when the program ended), onContextLost and onContextRestored; the page
// starts another run with Module._quillet_play_again().
"use strict";

(function () {
  const GAME_FILES = ["quillet.js", "quillet.wasm", "quillet.data"];
  const GL_ATTRIBUTES = { alpha: false, depth: false, stencil: false, antialias: false,
                          premultipliedAlpha: true, preserveDrawingBuffer: false };
  // How long a lost WebGL context may stay away before the page stops waiting.
  const CONTEXT_PATIENCE_MS = 10000;

  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const loadingText = document.getElementById("loading-text");
  const message = document.getElementById("message");
  const messageText = document.getElementById("message-text");
  const messageAction = document.getElementById("message-action");

  // loading, starting, running, ended (a run is over: play again),
  // failed (only a reload helps), lost (the WebGL context is away).
  let state = "loading";
  let evaluatingScript = false;
  let contextTimer = 0;
  const recentLines = [];
  const abort = new AbortController();

  function setState(next) {
    state = next;
    document.body.dataset.state = next;
  }
  setState("loading");

  function remember(text) {
    recentLines.push(String(text));
    if (recentLines.length > 8) recentLines.shift();
  }

  // parts: strings, and {code} for a command to copy.
  function showMessage(parts, action) {
    messageText.textContent = "";
    for (const part of parts) {
      if (typeof part === "string") messageText.append(part);
      else {
        const code = document.createElement("code");
        code.textContent = part.code;
        messageText.append(code);
      }
    }
    messageAction.hidden = !action;
    if (action) messageAction.textContent = action === "play" ? "Play again" : "Reload the page";
    message.dataset.action = action || "";
    loading.hidden = true;
    message.hidden = false;
    openHowTo();
  }

  function hideMessage() {
    message.hidden = true;
  }

  // The game cannot start or go on; reason is for the console.
  function fail(parts, reason, action = "") {
    if (state === "failed") return;
    console.error(`Quillet: ${reason}`);
    abort.abort();
    // Over until the player reloads, whatever the browser does next.
    if (typeof Module._quillet_stop === "function") Module._quillet_stop();
    setState("failed");
    showMessage(parts, action);
  }

  function gameEnded(reason) {
    if (state === "ended" || state === "failed") return;
    clearTimeout(contextTimer);
    const lines = recentLines.join("\n");
    let parts;
    if (reason === "") {
      parts = ["The run is over."];
    } else if (/Out of objects/.test(lines)) {
      parts = ["The world is full: it holds more things than the game has room for, so the run had to stop."];
      console.error(`Quillet: the program ended (${reason}) after "Out of objects"`);
    } else {
      const last = recentLines.length ? ` ("${recentLines[recentLines.length - 1]}")` : "";
      parts = [`Quillet stopped because of an error${last}.`];
      console.error(`Quillet: the program ended (${reason})`);
    }
    if (typeof Module._quillet_play_again === "function") {
      setState("ended");
      parts.push("\nPress Enter, or click here, to play again.");
      showMessage(parts, "play");
    } else {
      setState("failed");
      showMessage(parts, "reload");
    }
  }

  function playAgain() {
    if (state !== "ended") return;
    recentLines.length = 0;
    setState("running");
    hideMessage();
    Module._quillet_play_again();
    canvas.focus();
  }

  function actOnMessage() {
    if (message.dataset.action === "play") playAgain();
    else if (message.dataset.action === "reload") location.reload();
  }
  message.addEventListener("click", actOnMessage);
  window.addEventListener("keydown", (event) => {
    // Nothing is taken from the browser: Enter has no action of its own here.
    if (event.key === "Enter" && state === "ended" && !event.repeat) playAgain();
  });

  function contextLost() {
    if (state !== "running" && state !== "starting") return;
    setState("lost");
    showMessage(["The browser has taken the game's graphics away (its WebGL context was lost). " +
                 "The game waits until it gives them back."]);
    console.error("Quillet: the WebGL context was lost");
    clearTimeout(contextTimer);
    contextTimer = setTimeout(() => {
      if (state !== "lost") return;
      fail(["The browser has not given the game's graphics back, so the game cannot go on. " +
            "Reload the page to play again."], `the WebGL context was not restored within ${CONTEXT_PATIENCE_MS} ms`,
           "reload");
    }, CONTEXT_PATIENCE_MS);
  }

  function contextRestored() {
    if (state !== "lost") return;
    clearTimeout(contextTimer);
    setState("running");
    hideMessage();
  }
  canvas.addEventListener("webglcontextlost", contextLost);
  canvas.addEventListener("webglcontextcreationerror", (event) => {
    console.error(`Quillet: WebGL context creation: ${event.statusMessage || "no reason given"}`);
  });

  // An error the game did not report itself: a trap in the program, a
  // damaged quillet.js. An exit is reported by onGameEnded; an old build
  // that ends without telling is caught here, once the exit has unwound.
  function unexpectedError(error, text) {
    if (error && error.name === "ExitStatus") {
      setTimeout(() => gameEnded(`exit ${error.status}`), 0);
      return;
    }
    if (evaluatingScript) {
      fail(["Quillet's script quillet.js is damaged, so the game cannot start. Download the game again."],
           `quillet.js: ${text}`);
    } else if (state === "starting" || state === "running" || state === "lost") {
      fail(["Quillet stopped because of an error inside the game. Reload the page to play again."],
           `uncaught error: ${text}`, "reload");
    }
  }
  // A fullscreen request the browser turns down (no gesture it counts, a
  // policy) is its answer to F11, not a fault of the game: the run goes on.
  for (const name of ["requestFullscreen", "webkitRequestFullscreen"]) {
    const request = canvas[name];
    if (typeof request !== "function") continue;
    canvas[name] = function (...args) {
      const answer = request.apply(this, args);
      if (answer && typeof answer.catch === "function")
        answer.catch((error) => console.log(`Fullscreen not entered: ${error && error.message}`));
      return answer;
    };
  }
  window.addEventListener("error", (event) => unexpectedError(event.error, event.message));
  window.addEventListener("unhandledrejection", (event) =>
    unexpectedError(event.reason, String(event.reason && event.reason.message || event.reason)));

  // The game's hooks.
  const Module = (window.Module = {
    canvas,
    print(text) {
      console.log(text);
      remember(text);
    },
    printErr(text) {
      console.error(text);
      remember(text);
    },
    onFirstFrame() {
      Module.firstFrameAt = performance.now();
      if (state === "starting") setState("running");
      loading.hidden = true;
      window.dispatchEvent(new Event("quillet-first-frame"));
    },
    onStartFailed(what) {
      fail([`Quillet could not start: ${what} is not available. The browser console says why.`],
           `start-up failed: ${what}`);
    },
    onAbort(what) {
      fail(["Quillet stopped because of an error inside the game. Reload the page to play again."],
           `aborted: ${what}`, "reload");
    },
    onGameEnded: gameEnded,
    onContextLost: contextLost,
    onContextRestored: contextRestored,
  });

  // The download ---------------------------------------------------------

  const downloads = GAME_FILES.map((name) => ({ name, loaded: 0, total: 0, done: false }));

  function showProgress() {
    const known = downloads.every((d) => d.total > 0 || d.done);
    const total = downloads.reduce((sum, d) => sum + Math.max(d.total, d.loaded), 0);
    // A host that compresses on the fly sends more bytes than Content-Length
    // says: a file counts as whole only once it is done.
    const loaded = downloads.reduce((sum, d) => sum + (d.done ? Math.max(d.total, d.loaded) :
                                                       Math.min(d.loaded, Math.max(d.total - 1, 0))), 0);
    if (known && total > 0) {
      progress.max = total;
      progress.value = loaded;
    }
    const kib = (n) => `${Math.round(n / 1024)} KiB`;
    loadingText.textContent = known && total > 0 ? `Downloading\u2026 ${kib(loaded)} of ${kib(total)}` : "Downloading\u2026";
  }

  class DownloadFailure extends Error {}

  async function download(entry) {
    const { name } = entry;
    let response;
    try {
      response = await fetch(name, { signal: abort.signal });
    } catch (error) {
      throw new DownloadFailure(`${name}: ${error.message}`, { cause: "network" });
    }
    if (!response.ok) {
      const status = `${response.status}${response.statusText ? " " + response.statusText : ""}`;
      const failure = new DownloadFailure(`${name}: the server answered ${status}`);
      failure.status = status;
      throw failure;
    }
    entry.total = Number(response.headers.get("Content-Length")) || 0;
    showProgress();
    const chunks = [];
    try {
      if (response.body && response.body.getReader) {
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          chunks.push(value);
          entry.loaded += value.length;
          showProgress();
        }
      } else {
        const whole = new Uint8Array(await response.arrayBuffer());
        chunks.push(whole);
        entry.loaded = whole.length;
      }
    } catch (error) {
      throw new DownloadFailure(`${name}: ${error.message}`, { cause: "network" });
    }
    entry.done = true;
    showProgress();
    const bytes = new Uint8Array(entry.loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  function downloadFailed(error) {
    if (state === "failed") return;
    if (!(error instanceof DownloadFailure)) throw error;
    const name = error.message.slice(0, error.message.indexOf(":"));
    if (error.status) {
      fail([`Quillet could not download its file ${name}: the server answered ${error.status}. ` +
            "The folder it serves must hold quillet.js, quillet.wasm and quillet.data beside index.html."],
           error.message, "reload");
    } else {
      fail([`Quillet could not download its file ${name}: the connection failed. ` +
            "Check the network connection, then reload the page."], error.message, "reload");
    }
  }

  function programFailed(error) {
    fail(["Quillet's program file quillet.wasm could not be started: it is damaged, it comes from another " +
          "build than quillet.js, or this browser cannot run WebAssembly. Download the game again, " +
          "or try another browser."], `quillet.wasm: ${error && error.message || error}`);
  }

  // The page opened from disk: browsers will not let it read its own files.
  function servedFolderCommand() {
    let folder = decodeURIComponent(location.pathname);
    folder = folder.slice(0, folder.lastIndexOf("/")) || "/";
    if (/^\/[A-Za-z]:\//.test(folder)) folder = folder.slice(1);
    if (/[\s'"]/.test(folder)) folder = `"${folder}"`;
    return `python3 -m http.server -b 127.0.0.1 -d ${folder} 8000`;
  }

  // The game's downloads wait for the page's own largest paint (the loading
  // screen and How to play): the files come here so fast from a near host
  // that the game's start, which holds the page for a while where WebGL is
  // drawn in software, would come before the page's first paint. On a slow
  // network they wait a frame or two of the minute they take. Where the
  // browser does not report that paint, two animation frames stand for it;
  // a hidden page paints nothing and waits for nothing.
  function pagePainted() {
    return new Promise((resolve) => {
      if (document.visibilityState !== "visible") {
        resolve();
        return;
      }
      // The frame after the paint was presented: anything the same layout
      // painted later has been reported too.
      const afterNextFrame = () => requestAnimationFrame(() => setTimeout(resolve, 0));
      const types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
      if (!types.includes("largest-contentful-paint")) {
        requestAnimationFrame(afterNextFrame);
        return;
      }
      let waiting = true;
      const painted = () => {
        if (!waiting) return;
        waiting = false;
        observer.disconnect();
        afterNextFrame();
      };
      const observer = new PerformanceObserver(painted);
      observer.observe({ type: "largest-contentful-paint", buffered: true });
      // A page shown with nothing contentful, or hidden before its paint.
      setTimeout(painted, 1000);
    });
  }

  async function start() {
    if (location.protocol === "file:") {
      fail(["Quillet cannot run from a file opened on disk: the browser will not let the page read the " +
            "game's files. Serve the folder instead, with:\n", { code: servedFolderCommand() },
            "\nthen open http://127.0.0.1:8000/ in the browser."],
           "index.html was opened from file://; the game's files must be served over HTTP");
      return;
    }
    if (typeof WebAssembly !== "object") {
      programFailed(new Error("no WebAssembly in this browser"));
      return;
    }
    // The saved world is read beside the downloads: on a fresh profile,
    // opening the database takes longer than they do.
    if (typeof quilletReadSavedWorld === "function") quilletReadSavedWorld(Module);
    await pagePainted();
    if (state !== "loading") return;
    const fetched = downloads.map(download);
    // Compiled as soon as it is here, while the rest still downloads.
    const compiled = fetched[1].then((bytes) => WebAssembly.compile(bytes).catch((error) => {
      programFailed(error);
      throw error;
    }));
    fetched.forEach((p) => p.catch(downloadFailed));
    compiled.catch(() => {});
    showProgress();

    // Making a context holds the page for half a second or more where WebGL
    // is drawn in software. Made as soon as the files are here, while the
    // program still compiles, it is the context the game then gets.
    // The canvas takes the size the game will give it first, as a change of
    // size waits on the browser's graphics process.
    const context = Promise.all(fetched).then(() => {
      if (state !== "loading") return;
      const box = canvas.getBoundingClientRect();
      canvas.width = Math.round(box.width * devicePixelRatio);
      canvas.height = Math.round(box.height * devicePixelRatio);
      if (canvas.getContext("webgl", GL_ATTRIBUTES)) return;
      fail(["Quillet needs WebGL to draw, and this browser does not offer it: it may be turned off in its " +
            "settings, or the graphics driver may be blocked. Turn on hardware acceleration, or try another " +
            "browser."], "no WebGL context on the canvas");
    });
    context.catch(() => {});

    let script, program, data;
    try {
      [script, program, data] = await Promise.all([fetched[0], compiled, fetched[2], context]);
    } catch (error) {
      return;  // told by downloadFailed or programFailed
    }
    if (state !== "loading") return;
    setState("starting");
    loadingText.textContent = "Starting\u2026";
    Module.getPreloadedPackage = () => data;
    Module.instantiateWasm = (imports, receiveInstance) => {
      WebAssembly.instantiate(program, imports).then((instance) => receiveInstance(instance, program), programFailed);
      return {};
    };
    const element = document.createElement("script");
    element.textContent = `${new TextDecoder().decode(script)}\n//# sourceURL=quillet.js`;
    evaluatingScript = true;
    document.body.appendChild(element);
    evaluatingScript = false;
  }

  // How to play: shown until the player closes it; the footer opens it again.
  const howTo = document.getElementById("how-to");
  const HOW_TO_CLOSED = "quillet.howToClosed";
  function storedClosed() {
    try {
      return localStorage.getItem(HOW_TO_CLOSED) === "1";
    } catch (error) {
      return false;  // storage blocked: show it every time
    }
  }
  function setHowTo(open) {
    howToDecided = true;
    howTo.hidden = !open;
    try {
      localStorage.setItem(HOW_TO_CLOSED, open ? "0" : "1");
    } catch (error) {
      // Remembered for this visit only.
    }
    canvas.focus();
  }
  // It opens with the page, so a new player reads it while the game
  // downloads on a slow network (and its text is painted with the first
  // paint, not as a late, large paint after the game's first frame). Where
  // the browser draws WebGL in software its text holds up the context by a
  // tenth of a second.
  let howToDecided = false;
  function openHowTo() {
    if (howToDecided) return;
    howToDecided = true;
    howTo.hidden = storedClosed();
  }
  document.getElementById("how-to-close").addEventListener("click", () => setHowTo(false));
  // Escape inside the panel closes it, as a keyboard user expects.
  howTo.addEventListener("keydown", (event) => {
    if (event.key === "Escape") setHowTo(false);
  });
  document.getElementById("how-to-open").addEventListener("click", () => setHowTo(howTo.hidden));

  openHowTo();
  start();
})();
