// The world in IndexedDB; see web_saved_world.h.
#include "platform/web/web_saved_world.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const SAVE_KEY = "world";

WorldKeeping keeping;
bool keeping_started;

// clang-format off
// The page may have asked already (saved_world_store.js, which quillet.js
// carries too).
EM_JS(void, open_saved_world_store, (), {
    quilletReadSavedWorld(Module);
    // Storage may hang: two seconds after the game asks, it plays on
    // without it.
    setTimeout(function() { Module.savedWorld.giveUp(); }, 2000);
    addEventListener("pagehide", function() { Module._save_web_world_now(); });
});

// -1: no answer yet; -2: given up on; otherwise the save's size (0: none).
EM_JS(int, saved_world_answer_size, (), {
    var saved = Module.savedWorld;
    if (!saved.answered) return -1;
    if (saved.gaveUp) return -2;
    return saved.bytes ? saved.bytes.length : 0;
});

// After giving up: -1 while storage is still silent, 0 when it found no
// save, 1 when it found one.
EM_JS(int, late_saved_world_answer, (), {
    var saved = Module.savedWorld;
    if (!saved.late) return -1;
    var found = saved.lateBytes ? 1 : 0;
    saved.lateBytes = null;
    return found;
});

EM_JS(void, copy_saved_world, (uint8_t* to), {
    HEAPU8.set(Module.savedWorld.bytes, to);
    Module.savedWorld.bytes = null;
});

// For the page and its tests: the answer has been acted on, and whether a
// saved world came in.
EM_JS(void, note_saved_world_taken, (int loaded), {
    Module.savedWorldTaken = true;
    if (loaded) Module.worldLoaded = true;
});

// Puts a copy of the bytes under key (saved_world_store.js); how it went is
// kept for saved_world_write_result. 0 when this page may not write now:
// another tab holds the world, or IndexedDB could not be opened (nothing is
// said then, as ever).
EM_JS(int, put_saved_world, (const char* key, const uint8_t* bytes, int size), {
    return quilletPutSavedWorld(Module, UTF8ToString(key), HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});

// 1 while a put is going, 2 when one failed since last asked (its reason
// copied into reason), 0 otherwise.
EM_JS(int, saved_world_write_result, (char* reason, int reason_size), {
    var writes = Module.savedWorldPuts;
    if (!writes) return 0;
    if (writes.error) {
        stringToUTF8(writes.error, reason, reason_size);
        writes.error = null;
        return 2;
    }
    return writes.pending > 0 ? 1 : 0;
});

// Whether the store held key when the save was read (saved_world_store.js
// lists the keys with it).
EM_JS(int, saved_world_key_taken, (const char* key), {
    var keys = Module.savedWorld && Module.savedWorld.keys;
    return keys && keys.indexOf(UTF8ToString(key)) >= 0 ? 1 : 0;
});

// Moves the save to key: added, never put over another, and the save
// deleted in the same transaction. 0 without a database.
EM_JS(int, move_saved_world_aside, (const char* key), {
    var db = Module.savedWorldDb;
    if (!db) return 0;
    var name = UTF8ToString(key);
    var store = db.transaction("saves", "readwrite").objectStore("saves");
    var get = store.get("world");
    get.onsuccess = function() {
        if (!get.result) return;
        store.add(get.result, name);
        store.delete("world");
    };
    if (Module.savedWorld && Module.savedWorld.keys) Module.savedWorld.keys.push(name);
    return 1;
});
// clang-format on

WorldRead read(void*, std::vector<uint8_t>* bytes, char* reason, size_t reason_size) {
    const int size = saved_world_answer_size();
    if (size == -1) return WorldRead_Waiting;
    if (size == -2) {
        snprintf(reason, reason_size, "the browser's storage did not answer");
        return WorldRead_GaveUp;
    }
    if (size == 0) return WorldRead_None;
    bytes->resize(static_cast<size_t>(size));
    copy_saved_world(bytes->data());
    return WorldRead_Bytes;
}

WorldWrite write(void*, const uint8_t* bytes, size_t size, char*, size_t) {
    if (!put_saved_world(SAVE_KEY, bytes, static_cast<int>(size))) return WorldWrite_NotNow;
    return WorldWrite_Busy;
}

WorldWrite write_result(void*, char* reason, size_t reason_size) {
    switch (saved_world_write_result(reason, static_cast<int>(reason_size))) {
        case 1:
            return WorldWrite_Busy;
        case 2:
            return WorldWrite_Failed;
        default:
            return WorldWrite_Done;
    }
}

bool set_aside(void*, char* moved_to, size_t moved_to_size, char* reason, size_t reason_size) {
    for (int n = 1; n < 1000; ++n) {
        world_aside_name(SAVE_KEY, n, moved_to, moved_to_size);
        if (saved_world_key_taken(moved_to)) continue;
        if (move_saved_world_aside(moved_to)) return true;
        snprintf(reason, reason_size, "the browser's storage is not open");
        return false;
    }
    snprintf(reason, reason_size, "every key up to %s is taken", moved_to);
    return false;
}

WorldRead late_read(void*, char* reason, size_t reason_size) {
    const int late = late_saved_world_answer();
    if (late < 0) return WorldRead_Waiting;
    if (late == 0) return WorldRead_None;
    snprintf(reason, reason_size, "the browser's storage answered after play began");
    return WorldRead_Bytes;
}

void answered(void*, bool loaded) {
    note_saved_world_taken(loaded ? 1 : 0);
}

// The console: Emscripten's standard error is the page's printErr.
void tell_on_console(const char* line) {
    fprintf(stderr, "%s\n", line);
}

}  // namespace

WorldKeeping* start_web_world_keeping(const GameEntry& game, GameMemory* memory, uint64_t memory_size) {
    WorldStore store = {};
    store.context = nullptr;
    store.name = SAVE_KEY;
    store.read = read;
    store.write = write;
    store.write_result = write_result;
    store.set_aside = set_aside;
    store.late_read = late_read;
    store.answered = answered;
    store.answers_late = true;
    start_world_keeping(&keeping, game, store, memory, memory_size, tell_on_console);
    keeping_started = true;
    open_saved_world_store();
    return &keeping;
}

extern "C" EMSCRIPTEN_KEEPALIVE void save_web_world_now() {
    if (keeping_started) save_world_now(&keeping);
}
