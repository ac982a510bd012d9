// One tab plays the world at a time (saved_world_store.js): a tab that finds
// the game open in another says so over the picture and offers to play here;
// the tab that handed over says where the game went, with the same offer.
"use strict";

(function () {
  const Module = window.Module;
  if (!Module) return;
  const TEXTS = {
    open: "Quillet is open in another tab or window. Play it here instead?",
    "handed over": "Quillet is now played in another tab or window. Play it here instead?",
  };

  const box = document.createElement("div");
  box.id = "elsewhere";
  box.setAttribute("role", "alertdialog");
  box.setAttribute("aria-labelledby", "elsewhere-text");
  box.hidden = true;
  const text = document.createElement("p");
  text.id = "elsewhere-text";
  const button = document.createElement("button");
  button.id = "elsewhere-play";
  button.type = "button";
  button.textContent = "Play here";
  box.append(text, button);
  (document.getElementById("stage") || document.body).append(box);

  function show(place) {
    if (!TEXTS[place]) {
      box.hidden = true;
      return;
    }
    text.textContent = TEXTS[place];
    button.disabled = false;
    box.hidden = false;
    button.focus();
  }
  Module.onWorldElsewhere = show;
  if (Module.savedWorld && Module.savedWorld.place) show(Module.savedWorld.place);

  button.addEventListener("click", () => {
    button.disabled = true;
    text.textContent = "Waiting for the other tab to save the world\u2026";
    quilletPlayHere(Module);
  });
})();
