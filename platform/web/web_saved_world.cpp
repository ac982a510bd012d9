// The world in IndexedDB; see web_saved_world.h.
#include "platform/web/web_saved_world.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/world_data/saved_world.h"

namespace {

constexpr double SAVE_INTERVAL_SECONDS = 10.0;

struct WebWorldKeeper {
    GameMemory* memory;
    uint64_t memory_size;
    bool ready;         // answered, or given up on
    bool saving;        // the world may be written
    bool waiting_late;  // given up on: an answer may still come
    double last_save;
    std::vector<uint8_t> written;
};

WebWorldKeeper keeper;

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

// Puts a copy of the bytes under key (saved_world_store.js: only the tab
// that holds the world writes it); a failure is reported on the console
// once and turns saving off.
EM_JS(void, put_saved_world, (const char* key, const uint8_t* bytes, int size), {
    quilletPutSavedWorld(Module, UTF8ToString(key), HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, set_saved_world_aside, (), {
    var db = Module.savedWorldDb;
    if (!db) return;
    var store = db.transaction("saves", "readwrite").objectStore("saves");
    var get = store.get("world");
    get.onsuccess = function() {
        if (!get.result) return;
        store.put(get.result, "world.bad." + Date.now());
        store.delete("world");
    };
});
// clang-format on

void save(bool only_if_changed) {
    WebWorldKeeper* k = &keeper;
    if (!k->ready || !k->saving) return;
    const size_t size = game_save_world(k->memory, k->memory_size, nullptr, 0);
    if (size == 0) return;
    std::vector<uint8_t> bytes(size);
    game_save_world(k->memory, k->memory_size, bytes.data(), size);
    if (only_if_changed && bytes == k->written) return;
    put_saved_world("world", bytes.data(), static_cast<int>(size));
    k->written.swap(bytes);
}

}  // namespace

void request_web_saved_world(GameMemory* memory, uint64_t memory_size) {
    keeper.memory = memory;
    keeper.memory_size = memory_size;
    open_saved_world_store();
}

bool web_saved_world_ready(PlatformServices* services, double now) {
    WebWorldKeeper* k = &keeper;
    if (k->ready) return true;
    const int size = saved_world_answer_size();
    if (size == -1) return false;
    k->ready = true;
    k->last_save = now;
    if (size == -2) {
        // Writing now could put a fresh world over the player's save.
        k->waiting_late = true;
        fprintf(stderr, "Saved world not loaded: the browser's storage did not answer; starting a new one\n");
        note_saved_world_taken(0);
        return true;
    }
    k->saving = true;
    bool loaded = false;
    if (size > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        copy_saved_world(bytes.data());
        char reason[256];
        loaded = game_load_world(k->memory, k->memory_size, bytes.data(), bytes.size(), services, true,
                                 reason, sizeof reason);
        if (loaded) {
            k->written.swap(bytes);
        } else {
            fprintf(stderr, "Saved world not loaded: %s; starting a new one\n", reason);
            set_saved_world_aside();
        }
    }
    note_saved_world_taken(loaded);
    return true;
}

void keep_web_world(double now) {
    WebWorldKeeper* k = &keeper;
    if (k->waiting_late) {
        const int late = late_saved_world_answer();
        if (late >= 0) k->waiting_late = false;
        // With none there is nothing to put a fresh world over; a save
        // found now is the player's and stays as it is.
        if (late == 0) k->saving = true;
        if (late == 1)
            fprintf(stderr,
                    "Saved world not written: the browser's storage answered after play began; playing "
                    "on without saving\n");
    }
    if (!keeper.ready || now - keeper.last_save < SAVE_INTERVAL_SECONDS) return;
    keeper.last_save = now;
    save(true);
}

extern "C" EMSCRIPTEN_KEEPALIVE void save_web_world_now() {
    save(true);
}
