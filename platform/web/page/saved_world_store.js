// Reads the player's saved world from IndexedDB (web_saved_world.h: database
// "quillet", store "saves", key "world") into Module.savedWorld ({answered,
// bytes: a Uint8Array or null for none, answer(bytes), and giveUp() for a
// game that stops waiting; an answer after that is kept as lateBytes, with
// late set; keys: the store's keys as read with it, so a refused save is set
// aside under a free key), and keeps the open database in Module.savedWorldDb
// for the writes.
//
// Opening the database takes a few hundred milliseconds on a fresh profile,
// so the page asks at once, beside the downloads (page.js); quillet.js
// carries the same function (linked with --pre-js) and asks itself when no
// page did. The first call asks; later ones find the answer already coming.
"use strict";

function quilletReadSavedWorld(Module) {
  if (Module.savedWorld) return;
  var saved = { answered: false, bytes: null, gaveUp: false, late: false, lateBytes: null, keys: [] };
  saved.answer = function (bytes) {
    if (saved.answered) {
      if (saved.gaveUp && !saved.late) {
        saved.late = true;
        saved.lateBytes = bytes;
      }
      return;
    }
    saved.answered = true;
    saved.bytes = bytes;
  };
  saved.giveUp = function () {
    if (saved.answered) return;
    saved.answered = true;
    saved.gaveUp = true;
  };
  Module.savedWorld = saved;
  try {
    var request = indexedDB.open("quillet", 1);
    request.onupgradeneeded = function () { request.result.createObjectStore("saves"); };
    request.onerror = function () { saved.answer(null); };
    request.onsuccess = function () {
      Module.savedWorldDb = request.result;
      var store = request.result.transaction("saves", "readonly").objectStore("saves");
      if (store.getAllKeys) {
        var keys = store.getAllKeys();
        keys.onsuccess = function () { saved.keys = keys.result.map(String); };
      }
      var get = store.get("world");
      get.onsuccess = function () { saved.answer(get.result ? new Uint8Array(get.result) : null); };
      get.onerror = function () { saved.answer(null); };
    };
  } catch (e) {
    saved.answer(null);
  }
}
