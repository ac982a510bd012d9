// The player's keys in the page: the "How to play" panel lists the seven
// actions of the controls table with the key each has, and a press of an
// action's button takes the next key pressed as its key (Escape keeps the
// old one); "Default keys" gives every action its own key back. The choice
// is kept in localStorage ("quillet.keys", action to key name) and handed
// to the game (Module._quillet_set_action_key). A key given to an action
// that another action has swaps the two. The controls table and the
// how-to text show the player's keys in place of the defaults.
//
// A key is named as the game names it (web_keys.h): a Latin letter in lower
// case, a key without a character by its KeyboardEvent.key, any other the
// US key in its place (KeyZ: "z") where that is a letter or digit, else its
// key; the game knows it by the FNV-1a hash of that name.
"use strict";

(function () {
  const ACTIONS = [
    { name: "left", label: "Walk left", token: "Left", key: "ArrowLeft" },
    { name: "right", label: "Walk right", token: "Right", key: "ArrowRight" },
    { name: "up", label: "Up", token: "Up", key: "ArrowUp" },
    { name: "down", label: "Down", token: "Down", key: "ArrowDown" },
    { name: "jump", label: "Jump", token: "Z", key: "z" },
    { name: "anchor", label: "Anchor", token: "X", key: "x" },
    { name: "reel", label: "Reel", token: "S", key: "s" },
  ];
  const STORED = "quillet.keys";
  const RESERVED = /^(Escape|F[0-9]|F1[0-2])$/;
  const NO_KEY_NAMES = new Set(["Dead", "Unidentified", "Process"]);

  function keyName(event) {
    const key = event.key || "";
    if (/^[A-Za-z]$/.test(key)) return key.toLowerCase();
    if (/^[A-Za-z0-9]{2,}$/.test(key) && !NO_KEY_NAMES.has(key)) return key;
    const code = event.code || "";
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].toLowerCase();
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1];
    return key;
  }

  function keyId(name) {
    let hash = 2166136261;
    for (const byte of new TextEncoder().encode(name)) {
      hash ^= byte;
      hash = Math.imul(hash, 16777619) >>> 0;
    }
    return hash || 1;
  }

  function label(name) {
    if (name === " ") return "Space";
    if (name.startsWith("Arrow")) return name.slice(5);
    if (name.length === 1) return name.toUpperCase();
    return name;
  }

  function load() {
    try {
      const stored = JSON.parse(localStorage.getItem(STORED) || "{}");
      return stored && typeof stored === "object" ? stored : {};
    } catch (error) {
      return {};
    }
  }
  let chosen = load();
  const keyOf = (action) => (typeof chosen[action.name] === "string" && chosen[action.name]) || action.key;

  function store() {
    try {
      if (Object.keys(chosen).length) localStorage.setItem(STORED, JSON.stringify(chosen));
      else localStorage.removeItem(STORED);
    } catch (error) {
      // Kept for this visit only.
    }
  }

  function tellGame() {
    const game = window.Module;
    if (!game || typeof game._quillet_set_action_key !== "function") return;
    ACTIONS.forEach((action, index) => {
      const name = chosen[action.name];
      game._quillet_set_action_key(index, name && name !== action.key ? keyId(name) : 0);
    });
  }

  // The page's own texts of the keys: the controls table's key column and
  // the how-to lines' <kbd>s, each token replaced by the player's key.
  const howTo = document.getElementById("how-to");
  function showKeys() {
    const byToken = new Map(ACTIONS.map((a) => [a.token, label(keyOf(a))]));
    for (const cell of howTo.querySelectorAll("table.controls td:first-child, .climb kbd")) {
      if (cell.dataset.defaultKeys === undefined) cell.dataset.defaultKeys = cell.textContent;
      cell.textContent = cell.dataset.defaultKeys
        .split(/(\s\/\s|\s\+\s)/)
        .map((token) => byToken.get(token) || token)
        .join("");
    }
    for (const button of list.querySelectorAll("button[data-action]")) {
      const action = ACTIONS.find((a) => a.name === button.dataset.action);
      button.textContent = label(keyOf(action));
      button.setAttribute("aria-label", `${action.label}: ${label(keyOf(action))}. Press to choose another key`);
    }
  }

  // The panel's own list.
  const section = document.createElement("section");
  section.id = "your-keys";
  section.setAttribute("aria-labelledby", "your-keys-title");
  section.innerHTML = '<h3 id="your-keys-title">Your keys</h3>' +
    '<p class="hint">Press an action\u2019s key, then the key you want for it.</p>' +
    '<ul class="key-choices"></ul>' +
    '<button type="button" id="keys-default">Default keys</button>' +
    '<p id="keys-status" role="status" aria-live="polite"></p>';
  const list = section.querySelector("ul");
  const status = section.querySelector("#keys-status");
  for (const action of ACTIONS) {
    const item = document.createElement("li");
    const name = document.createElement("span");
    name.textContent = action.label;
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.action = action.name;
    button.addEventListener("click", () => listen(action, button));
    item.append(name, " ", button);
    list.append(item);
  }
  howTo.append(section);

  let listening = null;  // { action, button }
  function listen(action, button) {
    listening = { action, button };
    button.textContent = "press a key\u2026";
    status.textContent = `Press the new key for ${action.label}, or Escape to keep ${label(keyOf(action))}.`;
  }

  function choose(action, name) {
    // The action that had this key takes this one's old key: a swap.
    const other = ACTIONS.find((a) => a !== action && keyOf(a) === name);
    const old = keyOf(action);
    const set = (a, key) => {
      if (key === a.key) delete chosen[a.name];
      else chosen[a.name] = key;
    };
    set(action, name);
    if (other) set(other, old);
    store();
    tellGame();
    showKeys();
    status.textContent = `${action.label}: ${label(name)}` + (other ? `; ${other.label}: ${label(old)}.` : ".");
  }

  // Before the game's own listener (both on the window, capturing; this one
  // is added first): the key that is chosen never reaches the game.
  window.addEventListener("keydown", (event) => {
    if (!listening) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const { action, button } = listening;
    if (event.key === "Escape") {
      listening = null;
      showKeys();
      status.textContent = `${action.label} keeps ${label(keyOf(action))}.`;
      button.focus();
      return;
    }
    const name = keyName(event);
    if (RESERVED.test(name) || event.ctrlKey || event.altKey || event.metaKey) {
      status.textContent = `${label(name)} keeps its own use; press another key for ${action.label}.`;
      return;
    }
    listening = null;
    choose(action, name);
    button.focus();
  }, true);

  section.querySelector("#keys-default").addEventListener("click", () => {
    chosen = {};
    store();
    tellGame();
    showKeys();
    status.textContent = "Every action has its default key again.";
  });

  // For the sound keys (sound_controls.js): a key the player gave an action
  // is that action's.
  window.quilletKeys = {
    isBound: (event) => ACTIONS.some((a) => chosen[a.name] && keyOf(a) === keyName(event)),
    keyName,
    keyId,
  };

  showKeys();
  window.addEventListener("quillet-first-frame", tellGame);
  tellGame();
})();
