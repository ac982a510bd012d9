// The player's sound in the page: a mute button and a volume slider in How
// to play, and the desktop's keys (M mutes, minus and equals step the volume
// by 10), none of which the game sees. Kept in localStorage
// ("quillet.sound": {volume, muted}) only once the player changes it, and
// handed to the game (Module._quillet_set_sound), which scales the mixed
// stream; at full volume the stream is the mixer's, untouched.
"use strict";

(function () {
  const STORED = "quillet.sound";
  const STEP = 10;

  function load() {
    try {
      const s = JSON.parse(localStorage.getItem(STORED) || "null");
      if (s && Number.isInteger(s.volume) && s.volume >= 0 && s.volume <= 100)
        return { volume: s.volume, muted: s.muted === true };
    } catch (error) {
      // Nothing kept: the defaults.
    }
    return { volume: 100, muted: false };
  }
  let sound = load();

  // In How to play, beside the keys: the footer has no room to spare on a
  // phone, where a second line would move the touch controls.
  const box = document.createElement("section");
  box.id = "sound-controls";
  box.setAttribute("aria-labelledby", "sound-title");
  box.innerHTML = '<h3 id="sound-title">Sound</h3>' +
    '<button type="button" id="sound-mute" aria-pressed="false">Mute</button> ' +
    '<label for="sound-volume">Volume</label> ' +
    '<input type="range" id="sound-volume" min="0" max="100" step="10"> ' +
    '<span id="sound-status" role="status" aria-live="polite"></span>' +
    '<p class="hint">M mutes, minus and equals turn it down and up.</p>';
  const howTo = document.getElementById("how-to");
  howTo.insertBefore(box, document.getElementById("your-keys"));
  const mute = box.querySelector("#sound-mute");
  const volume = box.querySelector("#sound-volume");
  const status = box.querySelector("#sound-status");

  function show(announce) {
    mute.setAttribute("aria-pressed", String(sound.muted));
    mute.textContent = sound.muted ? "Unmute" : "Mute";
    volume.value = String(sound.volume);
    volume.setAttribute("aria-valuetext", `${sound.volume} %${sound.muted ? ", muted" : ""}`);
    if (announce) status.textContent = sound.muted ? "Sound off" : `Volume ${sound.volume} %`;
  }

  function tellGame() {
    const game = window.Module;
    if (game && typeof game._quillet_set_sound === "function") game._quillet_set_sound(sound.volume, sound.muted ? 1 : 0);
  }

  // The player's act: the one time the setting is stored.
  function change(next) {
    sound = next;
    try {
      localStorage.setItem(STORED, JSON.stringify(sound));
    } catch (error) {
      // Kept for this visit only.
    }
    tellGame();
    show(true);
  }

  const stepped = (by) => ({ volume: Math.max(0, Math.min(100, Math.round(sound.volume / STEP) * STEP + by)), muted: false });
  mute.addEventListener("click", () => change({ volume: sound.volume, muted: !sound.muted }));
  volume.addEventListener("input", () => change({ volume: Number(volume.value), muted: false }));

  window.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (window.quilletKeys && window.quilletKeys.isBound(event)) return;
    const key = event.key;
    if ((key === "m" || key === "M") && !event.repeat) change({ volume: sound.volume, muted: !sound.muted });
    else if (key === "-") change(stepped(-STEP));
    else if (key === "=" || key === "+") change(stepped(STEP));
  }, true);

  show(false);
  window.addEventListener("quillet-first-frame", tellGame);
  tellGame();
})();
