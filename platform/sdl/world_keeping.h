// Keeping the player's world on the desktop: loaded at start-up, saved
// every SAVE_INTERVAL_SECONDS while the game runs and once more when it
// quits (Escape, the window's close button, SIGTERM, SIGINT).
//
// Start-up reads world.qsav (saved_world_file.h) and hands it to the game
// (game_load_world, on the title: z continues it). A save the game refuses
// gives one line, "Saved world not loaded: <reason>; starting a new one", is
// set aside under a .bad name and the first frame builds a fresh world.
//
// During play the world is encoded on the main thread into a buffer of its
// own (a copy: the game's block is never read by another thread) and only
// when it changed since the last save; a writer thread does the file work
// (write, fsync, rename, fsync of the folder), so no frame waits on the
// disk. The last save, at quit, is written on the main thread after the
// writer has finished. A folder that cannot be written gives one line,
// "Saved world not written: <reason>; playing on without saving", and no
// further attempts.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/game_platform.h"

constexpr double SAVE_INTERVAL_SECONDS = 10.0;

// The game's two calls (game/world_data/saved_world.h), handed in by the program that
// links the game, so the platform library itself does not.
struct WorldSaving {
    size_t (*save)(const GameMemory* memory, uint64_t memory_size, uint8_t* out, size_t capacity);
    bool (*load)(GameMemory* memory, uint64_t memory_size, const uint8_t* bytes, size_t size,
                 PlatformServices* services, bool at_title, char* reason, size_t reason_size);
};

struct WorldKeeper {
    WorldSaving calls;
    GameMemory* memory;
    uint64_t memory_size;
    char folder[4096];
    bool saving;  // false once the folder failed, or when there is none
    double last_save;
    std::vector<uint8_t> encoded;  // main thread: the latest encoding
    std::vector<uint8_t> written;  // main thread: what was last handed over

    std::thread writer;
    std::mutex lock;
    std::condition_variable wake;
    std::vector<uint8_t> pending;  // under lock: bytes for the writer
    bool has_pending;
    bool stop;
    bool failed;  // under lock: the writer hit an error (reported once)
};

// Reads and loads the saved world into the fresh block (assets through
// services), prints the lines above, starts the writer. now is the clock.
// With the folder's lock held (claim_saved_world_folder), unwritable is null
// and the temporary files of killed writes are removed first; otherwise it
// says why this copy may not write, and the world is only loaded.
void start_keeping_world(WorldKeeper* keeper, const WorldSaving& calls, GameMemory* memory,
                         uint64_t memory_size, PlatformServices* services, double now,
                         const char* unwritable);
// Once per frame, after the game's frame: saves when the interval is up.
void keep_world(WorldKeeper* keeper, double now);
// At quit: stops the writer and writes the world as it is now; true when
// the world is on disk.
bool stop_keeping_world(WorldKeeper* keeper);
