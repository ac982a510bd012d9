// Keeping the player's world between runs: the one rule every platform
// follows, over a small store interface that each platform implements (the
// desktop's file, platform/sdl/world_file_store.h; the browser's IndexedDB,
// platform/web/web_saved_world.h).
//
// The rule is pure: no clock (the caller passes now), no thread, no file; it
// reaches the outside only through the store and the tell function.
//
// - Loading. The store's answer is awaited (the browser's storage answers
//   late; the desktop's at once). A save is handed to the game's load_world on
//   the title; one the game refuses, or one the store cannot read, gives the
//   line "Saved world not loaded: <reason>; starting a new one" and is set
//   aside under the first free of <name>.bad, <name>.bad.2, <name>.bad.3, ...
//   (world_aside_name), never deleted. Nothing is written before the answer,
//   so a fresh world never replaces the player's save. A store that gives up
//   waiting (GaveUp) plays on with a fresh world, unsaved until its late answer
//   says it holds no save; a late save stays as it is.
// - Saving. Every SAVE_INTERVAL_SECONDS from the answer on, and when the
//   platform asks (quit, a hidden tab), the world is encoded and handed to
//   the store, only when it differs from what was last handed over or loaded
//   (the desktop's quit save writes even unchanged bytes).
// - A failed write gives "Saved world not written: <reason>; playing on
//   without saving" once for each reason, and saving goes on: the next
//   interval and the quit save try again, unchanged bytes too. The first
//   write that works after failures gives "Saved world written again after
//   <n> failed tries"; a later failure is told afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/game_entry.h"

constexpr double SAVE_INTERVAL_SECONDS = 10.0;

enum WorldRead {
    WorldRead_Waiting,  // no answer yet
    WorldRead_None,     // no save there
    WorldRead_Bytes,    // the save, whole
    WorldRead_Failed,   // there, but not readable (reason says why)
    WorldRead_GaveUp,   // the store stopped waiting for its storage (reason says why)
    WorldRead_NoPlace,  // the store has nowhere to keep a world (reason says why): never saved
};

enum WorldWrite {
    WorldWrite_Done,    // written
    WorldWrite_Busy,    // handed over; write_result says how it went
    WorldWrite_NotNow,  // the store cannot take bytes yet (a write still waits): try at the next interval
    WorldWrite_Failed,  // not written (reason says why)
};

// A store: a plain record of calls on the store's own context. Each call
// returns at once; a store that works on another thread or in the browser's
// event loop reports the outcome through write_result.
struct WorldStore {
    void* context;
    const char* name;  // the save's name in the store, for the lines (a path, a key)
    // The saved world: WorldRead_Waiting until the store has answered; asked
    // once per frame until then, and never again after it answered.
    WorldRead (*read)(void* context, std::vector<uint8_t>* bytes, char* reason, size_t reason_size);
    WorldWrite (*write)(void* context, const uint8_t* bytes, size_t size, char* reason, size_t reason_size);
    // How the writes handed over so far went: Busy while one is still going,
    // Failed (with the last failure's reason) when any failed since last
    // asked, Done otherwise. Null for a store that never answers Busy.
    WorldWrite (*write_result)(void* context, char* reason, size_t reason_size);
    // Moves the saved world to the first free name world_aside_name gives
    // for its name and writes that name into moved_to; false with a reason.
    bool (*set_aside)(void* context, char* moved_to, size_t moved_to_size, char* reason, size_t reason_size);
    // After WorldRead_GaveUp, the answer that came late: Waiting, None or
    // Bytes (the bytes themselves stay in the store, unwritten; reason says
    // why nothing is written). Null for a store that never gives up.
    WorldRead (*late_read)(void* context, char* reason, size_t reason_size);
    // Told once the answer was acted on, and whether a saved world was
    // loaded. May be null.
    void (*answered)(void* context, bool loaded);
    // At quit: waits for the writes handed over to end; later writes are
    // done on the caller's thread. May be null.
    void (*finish)(void* context);
    // The store can answer late (read may say Waiting, or GaveUp): the
    // game sees no input until it has.
    bool answers_late;
};

// The n-th name (1, 2, ...) a refused save named name is set aside under:
// name.bad, then name.bad.2, name.bad.3, ...
void world_aside_name(const char* name, int n, char* out, size_t size);

constexpr int WORLD_KEEPING_REASONS_TOLD = 8;

struct WorldKeeping {
    GameEntry game;
    WorldStore store;
    void (*tell)(const char* line);  // one line, no newline
    GameMemory* memory;
    uint64_t memory_size;
    bool answered;      // the store answered (or gave up)
    bool may_write;     // the answer allows writing
    bool waiting_late;  // gave up: a late answer may still come
    bool in_flight;     // a write handed over has not reported back
    double last_save;
    int failed_tries;  // failed writes since the last one that worked
    char told[WORLD_KEEPING_REASONS_TOLD][256];
    int told_count;
    std::vector<uint8_t> encoded;  // the latest encoding
    std::vector<uint8_t> written;  // what was last handed over or loaded; empty after a failure
};

// Readies the rule over store for the game's block; writes nothing, reads
// nothing yet. The game must have save_world and load_world.
void start_world_keeping(WorldKeeping* keeping, const GameEntry& game, const WorldStore& store,
                         GameMemory* memory, uint64_t memory_size, void (*tell)(const char* line));
// True once the store has answered and its save, if any, is in the block
// (assets through services); asks the store while it has not. now is the
// platform's clock: the save interval starts at the answer.
bool world_keeping_answer(WorldKeeping* keeping, PlatformServices* services, double now);
// Once per frame, after the game's frame: a late answer, the writes' outcome,
// and a save when the interval is up.
void keep_world(WorldKeeping* keeping, double now);
// A save now, when the world changed (a hidden tab, a page going away).
void save_world_now(WorldKeeping* keeping);
// At quit: the store finishes its writes and the world is written as it is
// now, changed or not.
void finish_world_keeping(WorldKeeping* keeping);
