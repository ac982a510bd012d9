// The player's saved world in the page origin's storage (web_saved_world.h:
// IndexedDB database "quillet", store "saves", key "world"), one writer at a
// time across every tab and window of the site.
//
// quilletReadSavedWorld(Module) reads the save into Module.savedWorld
// ({answered, bytes: a Uint8Array or null for none, generation, answer(bytes),
// and giveUp() for a game that stops waiting; an answer after that is kept
// as lateBytes, with late set; keys: the store's keys as read with it, so a
// refused save is set aside under a free key}) and keeps the open database
// in Module.savedWorldDb. Opening the database takes a few hundred milliseconds
// on a fresh profile, so the page asks at once, beside the downloads
// (page.js); quillet.js carries this file too (--pre-js) and asks itself
// when no page did. quilletPutSavedWorld(Module, key, bytes) writes, and
// keeps how its writes went in Module.savedWorldPuts ({pending, error}).
//
// Going away. A write issued as the page goes away (visibilitychange to
// hidden, pagehide) is committed at once (IDBTransaction.commit): left to
// commit by itself, a transaction waits for the page's next task, which a
// reloading page never has, and the browser drops it. WebKit drops even a
// committed one on a reload, so such a write also leaves a synchronous copy
// of the bytes in localStorage (key "quillet.world.goingAway", about 8 bytes
// a 15-bit letter), which the next page takes when it is newer than the
// stored world and which goes once IndexedDB holds as new a world.
//
// One writer. The page that holds the Web Lock "quillet-world" is the only
// one that writes; it takes the lock before it reads, so a reloaded page
// reads once the old page is gone. Every stored world carries a generation
// (under "world.generation", put with the bytes in one transaction; "world"
// holds the bytes alone, as builds before generations read them), one more
// than the world it replaces, and a timed write checks in its own
// transaction that the stored world is still this page's own: a page whose
// world is older than the stored one never writes it. A page that finds the
// lock held asks on the BroadcastChannel "quillet-world" whether a tab plays
// (a page being unloaded by a reload holds the lock a moment and answers
// nothing); if one answers, Module.onWorldElsewhere("open") tells the page,
// and quilletPlayHere(Module) asks the other tab to hand over: it stops
// (Module._quillet_stop), writes its world, lets the lock go and tells its
// own page Module.onWorldElsewhere("handed over"). A page that handed over
// and is asked to play again reloads, so it plays the latest stored world.
// A page waiting for the lock gets it by itself when the other tab closes.
"use strict";

var QUILLET_WORLD_LOCK = "quillet-world";
var QUILLET_WORLD_COPY = "quillet.world.goingAway";
var QUILLET_WORLD_GENERATION = "world.generation";

// Bytes as letters of 15 bits each (U+0800 to U+87FF: no surrogates, nothing
// a storage engine could mangle), behind "generation:size:".
function quilletWorldCopyText(generation, bytes) {
  var letters = [];
  var bits = 0, held = 0;
  for (var i = 0; i < bytes.length; i++) {
    held = (held << 8) | bytes[i];
    bits += 8;
    if (bits >= 15) {
      bits -= 15;
      letters.push(0x800 + ((held >>> bits) & 0x7fff));
      held &= (1 << bits) - 1;
    }
  }
  if (bits > 0) letters.push(0x800 + ((held << (15 - bits)) & 0x7fff));
  var text = generation + ":" + bytes.length + ":";
  for (var at = 0; at < letters.length; at += 8192) text += String.fromCharCode.apply(null, letters.slice(at, at + 8192));
  return text;
}

// {generation, bytes} from a copy's text, or null.
function quilletWorldFromCopy(text) {
  var parts = /^(\d+):(\d+):/.exec(text || "");
  if (!parts) return null;
  var size = Number(parts[2]);
  var bytes = new Uint8Array(size);
  var bits = 0, held = 0, out = 0;
  for (var i = parts[0].length; i < text.length && out < size; i++) {
    held = (held << 15) | ((text.charCodeAt(i) - 0x800) & 0x7fff);
    bits += 15;
    while (bits >= 8 && out < size) {
      bits -= 8;
      bytes[out++] = (held >>> bits) & 0xff;
    }
    held &= (1 << bits) - 1;
  }
  return out === size ? { generation: Number(parts[1]), bytes: bytes } : null;
}

function quilletCopyGeneration() {
  try {
    var parts = /^(\d+):/.exec(localStorage.getItem(QUILLET_WORLD_COPY) || "");
    return parts ? Number(parts[1]) : 0;
  } catch (e) {
    return 0;
  }
}

// The stored generation from a getAll of its key: 0 for none (a save from
// before generations, or none at all).
function quilletStoredGeneration(found) {
  return found && typeof found[0] === "number" ? found[0] : 0;
}

function quilletReadSavedWorld(Module) {
  if (Module.savedWorld) return;
  var saved = { answered: false, bytes: null, generation: 0, gaveUp: false, late: false, lateBytes: null, keys: [],
                writer: false, handedOver: false, goingAway: false, pending: 0 };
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
  // The wait for another tab is the player's, not storage's: the two seconds
  // count from the lock.
  saved.giveUp = function () {
    if (saved.answered) return;
    if (!saved.writer) {
      saved.giveUpWhenWriter = true;
      return;
    }
    saved.answered = true;
    saved.gaveUp = true;
  };
  Module.savedWorld = saved;

  addEventListener("pagehide", function () { saved.goingAway = true; }, true);
  addEventListener("pageshow", function () { saved.goingAway = false; }, true);
  document.addEventListener("visibilitychange", function () { saved.goingAway = document.hidden; }, true);

  var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(QUILLET_WORLD_LOCK) : null;
  saved.channel = channel;
  if (channel) {
    channel.onmessage = function (event) {
      var type = event.data && event.data.type;
      if (type === "who" && saved.writer) channel.postMessage({ type: "playing" });
      else if (type === "playing" && !saved.writer && !saved.handedOver) quilletTellPage(Module, "open");
      else if (type === "hand-over" && saved.writer) quilletHandOver(Module);
    };
  }

  var read = function () {
    saved.writer = true;
    // A page that asked who plays before this one knew it held the lock got
    // no answer, and would wait with nothing shown: it hears it now.
    if (channel) channel.postMessage({ type: "playing" });
    quilletTellPage(Module, "here");
    if (saved.giveUpWhenWriter) setTimeout(saved.giveUp, 2000);
    quilletReadStore(Module);
  };
  if (!navigator.locks) {
    read();
    return;
  }
  navigator.locks.request(QUILLET_WORLD_LOCK, { ifAvailable: true }, function (lock) {
    if (lock) return quilletHoldLock(Module, read);
    // A tab that plays answers; a page going away does not, and lets the
    // lock go as it goes.
    if (channel) channel.postMessage({ type: "who" });
    return navigator.locks.request(QUILLET_WORLD_LOCK, function () { return quilletHoldLock(Module, read); });
  }).catch(function () {
    read();
  });
}

// Held until this page hands over, or goes.
function quilletHoldLock(Module, then) {
  return new Promise(function (release) {
    Module.savedWorld.releaseLock = release;
    then();
  });
}

// The page may set its hook after the first word: it reads place then.
function quilletTellPage(Module, what) {
  Module.savedWorld.place = what;
  if (typeof Module.onWorldElsewhere === "function") Module.onWorldElsewhere(what);
}

function quilletReadStore(Module) {
  var saved = Module.savedWorld;
  var copy = null;
  try {
    copy = quilletWorldFromCopy(localStorage.getItem(QUILLET_WORLD_COPY));
  } catch (e) {
    copy = null;
  }
  // stored: the world, or null; generation: the stored one's, kept even
  // when the world was set aside, so generations only grow.
  var take = function (stored, generation) {
    if (copy && copy.generation > generation) {
      stored = copy;
      // Stored properly now, so the copy can go.
      quilletWriteRecord(Module, copy.generation, copy.bytes, false);
    } else if (copy) {
      quilletForgetCopy(copy.generation);
    }
    saved.generation = stored ? stored.generation : generation;
    saved.answer(stored ? stored.bytes : null);
  };
  try {
    var request = indexedDB.open("quillet", 1);
    request.onupgradeneeded = function () { request.result.createObjectStore("saves"); };
    request.onerror = function () { take(null, 0); };
    request.onsuccess = function () {
      Module.savedWorldDb = request.result;
      var store = request.result.transaction("saves", "readonly").objectStore("saves");
      if (store.getAllKeys) {
        var keys = store.getAllKeys();
        keys.onsuccess = function () { saved.keys = keys.result.map(String); };
      }
      var generation = store.getAll(QUILLET_WORLD_GENERATION);
      var get = store.get("world");
      get.onsuccess = function () {
        var found = get.result instanceof ArrayBuffer;
        take(found ? { generation: quilletStoredGeneration(generation.result), bytes: new Uint8Array(get.result) } : null,
             quilletStoredGeneration(generation.result));
      };
      get.onerror = function () { take(null, 0); };
    };
  } catch (e) {
    take(null, 0);
  }
}

function quilletForgetCopy(generation) {
  try {
    if (quilletCopyGeneration() <= generation) localStorage.removeItem(QUILLET_WORLD_COPY);
  } catch (e) {
    // Storage blocked: there is no copy.
  }
}

// Puts the bytes under "world" and the generation under "world.generation",
// in one transaction committed at once.
// checked: only over the stored world this page last knew (a timed write,
// with the page alive to read it first). Calls done(ok) when settled.
function quilletWriteRecord(Module, generation, bytes, checked, done) {
  var saved = Module.savedWorld;
  var db = Module.savedWorldDb;
  var finish = function (ok, error) {
    saved.pending--;
    if (ok) quilletForgetCopy(generation);
    if (done) done(ok, error);
    if (saved.pending === 0 && saved.onSettled) saved.onSettled();
  };
  saved.pending++;
  var transaction;
  try {
    transaction = db.transaction("saves", "readwrite", { durability: "strict" });
  } catch (e) {
    finish(false, e);
    return;
  }
  var store = transaction.objectStore("saves");
  var buffer = bytes.buffer.byteLength === bytes.length ? bytes.buffer : bytes.slice().buffer;
  var put = function () {
    store.put(buffer, "world");
    store.put(generation, QUILLET_WORLD_GENERATION);
    if (transaction.commit) transaction.commit();
  };
  var settled = false;
  transaction.oncomplete = function () {
    if (!settled) finish(true);
    settled = true;
  };
  transaction.onabort = function () {
    if (!settled) finish(false, transaction.error);
    settled = true;
  };
  if (!checked) {
    put();
    return;
  }
  var stored = store.getAll(QUILLET_WORLD_GENERATION);
  stored.onsuccess = function () {
    if (quilletStoredGeneration(stored.result) >= generation) {
      // Another page has written since: this world is older than the stored one.
      saved.superseded = true;
      transaction.abort();
      return;
    }
    put();
  };
}

// Writes bytes (a Uint8Array of its own) under key; true when a write was
// issued, false when this page may not write now. Only the writer writes
// the world; a write over a newer world is dropped, and the page stops.
function quilletPutSavedWorld(Module, key, bytes) {
  var saved = Module.savedWorld;
  if (!Module.savedWorldDb || !saved) return false;
  if (key !== "world") return false;
  if (!saved.writer || saved.superseded) return false;
  var writes = Module.savedWorldPuts || (Module.savedWorldPuts = { pending: 0, error: null });
  var generation = saved.generation + 1;
  saved.generation = generation;
  if (saved.goingAway) {
    try {
      localStorage.setItem(QUILLET_WORLD_COPY, quilletWorldCopyText(generation, bytes));
    } catch (e) {
      // Too big for the quota, or storage blocked: IndexedDB alone, then.
    }
  }
  writes.pending++;
  quilletWriteRecord(Module, generation, bytes, !saved.goingAway, function (ok, error) {
    writes.pending--;
    if (saved.superseded) {
      if (saved.writer) quilletStopWriting(Module);
    } else if (!ok && !writes.error) {
      writes.error = error && error.message ? error.message : "IndexedDB refused it";
    }
  });
  Module.savedWorldWrites = (Module.savedWorldWrites || 0) + 1;
  quilletAskToPersist(Module);
  return true;
}

// Once there is a world worth keeping, the browser is asked not to evict it
// under storage pressure.
function quilletAskToPersist(Module) {
  if (Module.storagePersist || !navigator.storage || !navigator.storage.persist) return;
  Module.storagePersist = { asked: true, granted: null };
  navigator.storage.persisted().then(function (already) {
    return already || navigator.storage.persist();
  }).then(function (granted) {
    Module.storagePersist.granted = granted;
  }, function () {
    Module.storagePersist.granted = false;
  });
}

// This page stops and writes nothing more; another tab plays.
function quilletStopWriting(Module) {
  var saved = Module.savedWorld;
  saved.writer = false;
  saved.handedOver = true;
  if (typeof Module._quillet_stop === "function") Module._quillet_stop();
  quilletTellPage(Module, "handed over");
}

// Another tab asked to play: stop, write the world, let the lock go.
function quilletHandOver(Module) {
  var saved = Module.savedWorld;
  if (!saved.writer) return;
  if (typeof Module._quillet_stop === "function") Module._quillet_stop();
  if (typeof Module._save_web_world_now === "function" && saved.answered && !saved.gaveUp) Module._save_web_world_now();
  var release = function () {
    saved.onSettled = null;
    quilletStopWriting(Module);
    if (saved.releaseLock) saved.releaseLock();
  };
  if (saved.pending === 0) release();
  else saved.onSettled = release;
}

// The player wants to play in this tab: the tab that plays hands over, and
// this one plays the latest stored world, reloading if it played before.
function quilletPlayHere(Module) {
  var saved = Module.savedWorld;
  if (!saved || saved.writer) return;
  if (saved.channel) saved.channel.postMessage({ type: "hand-over" });
  if (!saved.handedOver || saved.reloading) return;
  saved.reloading = true;
  // Once the other tab has let the lock go; this page keeps it as it goes.
  navigator.locks.request(QUILLET_WORLD_LOCK, function () {
    location.reload();
    return new Promise(function () {});
  });
}
