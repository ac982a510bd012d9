// On-screen controls for touch screens.
//
// On a touch screen without a mouse they are there from the start;
// elsewhere they appear on the first touch anywhere on the page.
// They hide again as soon as a key or a pad is used, so a keyboard or pad
// player never sees them. While the title shows, Jump says that a tap on it
// starts the game (the title's own "z to start" names a key a phone lacks). Left thumb: a fixed direction pad (Left, Right, Up, Down; between
// two arrows a thumb holds both, as a stick pushed along a diagonal does).
// Right thumb: Jump (z), Anchor (x: a tap throws, holding pulls) and Reel (s).
//
// Every finger on the page is followed, wherever it started: after each
// touch event the controls held are exactly those under some finger now,
// so a finger that slides off a control lets it go, one that slides onto
// another presses that one, and two fingers on one control hold it once.
// Only changes are passed to the game (Module._quillet_touch_control), as a
// touch source per control beside keys and pads. A cancelled touch, a lost
// focus or a hidden page lets go of everything.
//
// The controls sit off the picture. Upright, the page keeps a band below
// the picture for them (#touch-band); sideways, they take the bars at the
// picture's sides, and where those are too narrow the page narrows the
// picture (padding on #stage) until the pad reaches no further in than the
// shaft's wall, so it never covers the player. They are page elements drawn
// by the browser, never part of the game's picture.
"use strict";
(function () {
  // TouchControl's order in platform/input_sources.h.
  const LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, JUMP = 4, ANCHOR = 5, REEL = 6, CONTROL_COUNT = 7;
  // Between two arrows of the pad both are held: each arrow covers 135°.
  const DIAGONAL = Math.tan(Math.PI / 8);
  // The pad's middle holds nothing, so a resting thumb does not walk.
  const PAD_DEAD_ZONE = 0.2;
  // The shaft's wall is this share of the picture's width at each side: the
  // controls may cover that much of it.
  const WALL_SHARE = 0.08;

  const layer = document.createElement("div");
  layer.id = "touch-controls";
  layer.hidden = true;
  const pad = document.createElement("div");
  pad.className = "touch-control touch-pad";
  pad.setAttribute("aria-hidden", "true"); // drawn for fingers; the keys are in How to play
  pad.innerHTML =
    '<svg viewBox="0 0 100 100" aria-hidden="true">' +
    '<path d="M 12 50 L 30 37 L 30 63 Z"/><path d="M 88 50 L 70 37 L 70 63 Z"/>' +
    '<path d="M 50 12 L 37 30 L 63 30 Z"/><path d="M 50 88 L 37 70 L 63 70 Z"/></svg>';
  const padArrows = Array.from(pad.querySelectorAll("path")); // left, right, up, down
  function button(label) {
    const element = document.createElement("div");
    element.className = "touch-control";
    element.dataset.control = label.toLowerCase();
    element.setAttribute("aria-hidden", "true");
    element.textContent = label;
    return element;
  }
  const buttons = { [JUMP]: button("JUMP"), [ANCHOR]: button("ANCHOR"), [REEL]: button("REEL") };
  // The band an upright phone keeps below the picture for the controls
  // (index.html's, sized by page.css).
  const band = document.getElementById("touch-band") || document.createElement("div");
  // Whether the title is on the screen: from the start, and again after a
  // run ends (the next one starts at the title), until Jump is pressed.
  let atTitle = true;
  function showTitleHint() {
    buttons[JUMP].classList.toggle("start", atTitle);
    buttons[JUMP].textContent = atTitle ? "TAP TO START" : "JUMP";
  }
  const fullscreen = document.createElement("button");
  fullscreen.id = "touch-fullscreen";
  fullscreen.type = "button";
  fullscreen.setAttribute("aria-label", "Fullscreen");
  fullscreen.innerHTML =
    '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M2 8V2h6M16 2h6v6M22 16v6h-6M8 22H2v-6"/></svg>';
  layer.append(pad, buttons[JUMP], buttons[ANCHOR], buttons[REEL], fullscreen);

  // Where each control is, in CSS pixels: a circle (x, y, r).
  const shapes = { pad: null, [JUMP]: null, [ANCHOR]: null, [REEL]: null };
  const held = new Array(CONTROL_COUNT).fill(false);
  const cancelled = new Set(); // fingers of a cancelled touch, ignored until they lift
  let lastBox = "";

  function place(element, x, y, size) {
    element.style.left = `${x - size / 2}px`;
    element.style.top = `${y - size / 2}px`;
    element.style.width = `${size}px`;
    element.style.height = `${size}px`;
  }

  // The largest centred 16:9 rectangle of the canvas: where the game draws.
  function pictureOf(box) {
    if (box.width / box.height < 16 / 9) {
      const height = box.width * 9 / 16;
      return { left: box.left, right: box.right, top: box.top + (box.height - height) / 2,
               bottom: box.top + (box.height + height) / 2 };
    }
    const width = box.height * 16 / 9;
    return { left: box.left + (box.width - width) / 2, right: box.left + (box.width + width) / 2,
             top: box.top, bottom: box.bottom };
  }

  // Makes room for the controls sideways (the stage's side padding) while
  // they show, and gives it back when they hide. (Upright, page.css keeps
  // the band below the picture on a phone.)
  function makeRoom(stage, upright, sidePadding, reach) {
    const padding = layer.hidden || upright ? "" : `${sidePadding}px`;
    stage.style.paddingLeft = stage.style.paddingRight = padding;
    stage.style.setProperty("--touch-reach", layer.hidden || upright ? "12px" : `${reach + 8}px`);
  }

  // Sizes follow the screen's short side, never below 48 CSS pixels a
  // control (the pad's arrows are each more than that across).
  function layout() {
    const canvas = document.getElementById("canvas");
    const stage = document.getElementById("stage");
    if (!canvas || !stage) return;
    const area = stage.getBoundingClientRect();
    const key = `${area.left},${area.top},${area.width},${area.height},${innerWidth},${innerHeight},${layer.hidden}`;
    if (key === lastBox) return;
    lastBox = key;
    const unit = Math.max(48, Math.min(80, Math.min(innerWidth, innerHeight) * 0.13));
    const padSize = 3 * unit;
    const cluster = 2.9 * unit; // the right thumb's three buttons fill a square this wide
    const margin = Math.max(8, unit * 0.25);
    const reach = margin + Math.max(padSize, cluster); // from the screen's edge to a control's inner edge
    const upright = innerHeight > innerWidth;
    // Sideways: the widest picture whose wall the controls reach no
    // further than (each reaches `reach` in from its edge of the stage).
    const widest = Math.max(0, (area.width - 2 * reach) / (1 - 2 * WALL_SHARE));
    const natural = Math.min(area.width, area.height * 16 / 9);
    makeRoom(stage, upright, natural > widest ? (area.width - widest) / 2 : 0, reach);
    if (layer.hidden) return;
    const picture = pictureOf(canvas.getBoundingClientRect());
    let bottom, leftX, rightX;
    if (upright) {
      // The band below the picture, thumbs low in it.
      // (On a touch screen with a mouse there is no band: the canvas's own
      // bar below the picture.)
      const room = (band.offsetHeight > 0 ? band : canvas).getBoundingClientRect();
      bottom = room.bottom - margin;
      leftX = room.left + margin;
      rightX = room.right - margin;
    } else {
      // The bars at the picture's sides, as far out as the screen goes.
      bottom = Math.min(picture.bottom, innerHeight) - margin;
      leftX = area.left + margin;
      rightX = area.right - margin;
    }
    shapes.pad = { x: leftX + padSize / 2, y: bottom - padSize / 2, r: padSize / 2 };
    // Jump under the thumb's resting place, Anchor to its left, Reel above.
    const origin = { x: rightX - cluster, y: bottom - cluster };
    shapes[JUMP] = { x: origin.x + 2.15 * unit, y: origin.y + 2.15 * unit, r: 0.7 * unit };
    shapes[ANCHOR] = { x: origin.x + 0.6 * unit, y: origin.y + 1.85 * unit, r: 0.58 * unit };
    shapes[REEL] = { x: origin.x + 1.85 * unit, y: origin.y + 0.6 * unit, r: 0.52 * unit };
    place(pad, shapes.pad.x, shapes.pad.y, padSize);
    for (const c of [JUMP, ANCHOR, REEL]) place(buttons[c], shapes[c].x, shapes[c].y, 2 * shapes[c].r);
    fullscreen.style.right = `${margin}px`;
    fullscreen.style.top = `${margin}px`;
  }

  // The controls a finger at (x, y) holds.
  function controlsAt(x, y, into) {
    const p = shapes.pad;
    if (p) {
      const dx = x - p.x, dy = y - p.y, distance = Math.hypot(dx, dy);
      if (distance <= p.r && distance >= PAD_DEAD_ZONE * p.r) {
        if (dx > DIAGONAL * Math.abs(dy)) into[RIGHT] = true;
        if (-dx > DIAGONAL * Math.abs(dy)) into[LEFT] = true;
        if (dy > DIAGONAL * Math.abs(dx)) into[DOWN] = true;
        if (-dy > DIAGONAL * Math.abs(dx)) into[UP] = true;
      }
    }
    for (const c of [JUMP, ANCHOR, REEL]) {
      const s = shapes[c];
      if (s && Math.hypot(x - s.x, y - s.y) <= s.r) into[c] = true;
    }
  }

  function gameReady() {
    return window.Module && typeof Module._quillet_touch_control === "function";
  }

  function setHeld(wanted) {
    if (!gameReady()) return;
    for (let c = 0; c < CONTROL_COUNT; c++) {
      if (held[c] === wanted[c]) continue;
      held[c] = wanted[c];
      Module._quillet_touch_control(c, wanted[c] ? 1 : 0);
    }
    padArrows.forEach((arrow, direction) => arrow.classList.toggle("held", held[direction]));
    for (const c of [JUMP, ANCHOR, REEL]) buttons[c].classList.toggle("held", held[c]);
  }

  function releaseAll() {
    setHeld(new Array(CONTROL_COUNT).fill(false));
    if (gameReady()) Module._quillet_touch_release_all();
  }

  function show() {
    const stage = document.getElementById("stage");
    if (!layer.isConnected && stage) stage.append(layer);
    if (!layer.hidden) return;
    layer.hidden = false;
    showTitleHint();
    lastBox = "";
    layout();
    watchPads();
  }

  function hide() {
    if (layer.hidden) return;
    layer.hidden = true;
    releaseAll();
    lastBox = "";
    layout();
  }

  // Elements of the page that keep their own touch behaviour: its buttons
  // and links, the message (a tap on it plays again or reloads, as a click
  // does) and the how-to panel, which scrolls under a finger.
  function leftToBrowser(target) {
    return target instanceof Element && target.closest("button, a, input, select, textarea, label, #message, #how-to");
  }

  function onTouch(event) {
    show();
    layout();
    // A run that ended let go of every source; so do the controls, and
    // the next run starts with nothing held.
    if (document.body.dataset.state === "ended") releaseAll();
    if (event.type === "touchcancel") {
      for (const touch of event.touches) cancelled.add(touch.identifier);
      for (const touch of event.changedTouches) cancelled.add(touch.identifier);
      releaseAll();
    } else {
      const live = new Set(Array.from(event.touches, (t) => t.identifier));
      for (const id of cancelled) if (!live.has(id)) cancelled.delete(id);
      const wanted = new Array(CONTROL_COUNT).fill(false);
      for (const touch of event.touches) {
        // A finger that started on the page's own buttons or panels is theirs.
        if (!cancelled.has(touch.identifier) && !leftToBrowser(touch.target)) {
          controlsAt(touch.clientX, touch.clientY, wanted);
        }
      }
      if (wanted[JUMP] && atTitle && gameReady()) {
        atTitle = false;
        showTitleHint();
      }
      setHeld(wanted);
    }
    // No scrolling, zooming, long-press menu, pull to refresh or mouse
    // events made up from the touch; the page's own buttons still work.
    if (event.cancelable && !leftToBrowser(event.target)) event.preventDefault();
  }

  // Any pad button or a stick pushed past half its travel hides the controls.
  function watchPads() {
    if (layer.hidden || !navigator.getGamepads) return;
    for (const gamepad of navigator.getGamepads()) {
      if (!gamepad) continue;
      if (gamepad.buttons.some((b) => b.pressed) || gamepad.axes.some((a) => Math.abs(a) > 0.5)) {
        hide();
        return;
      }
    }
    requestAnimationFrame(watchPads);
  }

  // Fullscreen for the whole page (the controls with the picture), then
  // landscape where the browser lets a page lock it; where it cannot, the
  // page simply stays as it is.
  function toggleFullscreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root, { navigationUI: "hide" }))
      .then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      })
      .catch(() => {});
  }
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) fullscreen.hidden = true;
  fullscreen.addEventListener("click", toggleFullscreen);

  // A phone or tablet: the controls are there before the game's first
  // frame, so the first tap on Jump already starts it.
  // Shown at once, while the game downloads: in the first frame's own
  // layout (an animation frame runs before its paint), so the room they
  // take is settled before the first paint and nothing moves later.
  if (matchMedia("(hover: none) and (pointer: coarse)").matches) requestAnimationFrame(show);
  new MutationObserver(() => {
    if (document.body.dataset.state !== "ended" || atTitle) return;
    atTitle = true;
    showTitleHint();
  }).observe(document.body, { attributes: true, attributeFilter: ["data-state"] });

  const options = { passive: false, capture: true };
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) addEventListener(type, onTouch, options);
  addEventListener("keydown", hide, true);
  addEventListener("blur", releaseAll);
  document.addEventListener("visibilitychange", () => document.hidden && releaseAll());
  addEventListener("resize", layout);
  // Long presses elsewhere on the page open no menu either.
  addEventListener("contextmenu", (event) => layer.hidden || event.preventDefault());
  // The canvas may change size without a window resize (the page's text
  // rewrapping, fullscreen): follow it while the controls show.
  (function follow() {
    if (!layer.hidden) layout();
    requestAnimationFrame(follow);
  })();
})();
