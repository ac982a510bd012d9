// The world in IndexedDB; see web_saved_world.h.
#include "platform/web/web_saved_world.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/saved_world.h"

namespace {

constexpr double SAVE_INTERVAL_SECONDS = 10.0;

struct WebWorldKeeper {
    GameMemory* memory;
    uint64_t memory_size;
    bool ready;
    bool saving;
    double last_save;
    std::vector<uint8_t> written;
};

WebWorldKeeper keeper;

// clang-format off
// The page may have asked already (saved_world_store.js, which quillet.js
// carries too).
EM_JS(void, open_saved_world_store, (), {
    quilletReadSavedWorld(Module);
    // Storage may be switched off or slow to open: two seconds after the
    // game asks, it starts without it.
    setTimeout(function() { Module.savedWorld.answer(null); }, 2000);
    addEventListener("pagehide", function() { Module._save_web_world_now(); });
});

EM_JS(int, saved_world_answer_size, (), {
    if (!Module.savedWorld.answered) return -1;
    return Module.savedWorld.bytes ? Module.savedWorld.bytes.length : 0;
});

EM_JS(void, copy_saved_world, (uint8_t* to), {
    HEAPU8.set(Module.savedWorld.bytes, to);
    Module.savedWorld.bytes = null;
});

EM_JS(void, mark_world_loaded, (), { Module.worldLoaded = true; });

// Puts a copy of the bytes under key; a failure is reported on the console
// once and turns saving off.
EM_JS(void, put_saved_world, (const char* key, const uint8_t* bytes, int size), {
    var db = Module.savedWorldDb;
    if (!db || Module.savedWorldFailed) return;
    var name = UTF8ToString(key);
    var fail = function(error) {
        if (Module.savedWorldFailed) return;
        Module.savedWorldFailed = true;
        console.error("Saved world not written: " + (error && error.message ? error.message : "IndexedDB refused it") +
                      "; playing on without saving");
    };
    try {
        var store = db.transaction("saves", "readwrite").objectStore("saves");
        var put = store.put(HEAPU8.slice(bytes, bytes + size).buffer, name);
        put.onerror = function() { fail(put.error); };
        if (name == "world") Module.savedWorldWrites = (Module.savedWorldWrites || 0) + 1;
    } catch (e) {
        fail(e);
    }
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
    if (size < 0) return false;
    k->ready = true;
    k->saving = true;
    k->last_save = now;
    if (size == 0) return true;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    copy_saved_world(bytes.data());
    char reason[256];
    if (game_load_world(k->memory, k->memory_size, bytes.data(), bytes.size(), services, true, reason,
                        sizeof reason)) {
        k->written.swap(bytes);
        mark_world_loaded();
    } else {
        fprintf(stderr, "Saved world not loaded: %s; starting a new one\n", reason);
        set_saved_world_aside();
    }
    return true;
}

void keep_web_world(double now) {
    if (!keeper.ready || now - keeper.last_save < SAVE_INTERVAL_SECONDS) return;
    keeper.last_save = now;
    save(true);
}

extern "C" EMSCRIPTEN_KEEPALIVE void save_web_world_now() {
    save(true);
}
