// The game's code as a shared library that can be replaced while the program
// runs: the development program's half of live code reload.
//
// The build publishes libquillet_game.so whole: it links under a side name,
// copies that and renames the copy over the watched path in one step, so the
// file at the path is always a finished library. This module never loads that
// file itself. Once per frame it looks at the file's identity and
// modification time, and when they differ from the loaded one it copies the
// file, loads the copy with dlopen and takes the game's exports
// (GameLibraryExports, platform/game_entry.h) from it. The old library is closed only after the
// new one is in hand; any failure keeps the old code running and prints one
// line with the reason (dlerror's, where it has one).
//
// It does not touch the game's memory block: the caller decides what a
// changed state layout means (the development frame restarts the world).
// Not thread-safe; one instance per loaded game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/game_entry.h"

// Which file, as the file system names it: a new inode, a new size or a new
// modification time is a new library.
struct LibraryStamp {
    uint64_t device;
    uint64_t inode;
    int64_t size;
    int64_t mtime_ns;  // since the epoch
};

struct GameLibrary {
    char path[1024];  // the file the build writes
    void* handle;     // the loaded copy, already unlinked
    GameLibraryExports exports;
    LibraryStamp loaded;    // the file the running code was copied from
    LibraryStamp rejected;  // the last file that failed to load: not retried
    bool has_rejected;
    FILE* log;  // where the one-line reports go
    // The last successful reload: how long ago the file had been written when
    // its code took over, and how long the copy and dlopen took.
    double last_written_ago_ms;
    double last_load_ms;
};

enum LibraryReload {
    LibraryReload_None,           // nothing new
    LibraryReload_Swapped,        // new code, same state layout
    LibraryReload_LayoutChanged,  // new code whose state layout differs from the old (see carried)
    LibraryReload_Failed,         // the new file could not be loaded; the old code runs on
};

// Loads the library for the first time. On failure prints the reason and
// returns false; the record is then unusable.
bool game_library_open(GameLibrary* library, const char* path, FILE* log);
// The once-per-frame check described above. When the layout changed and
// both libraries can save and load at the same revision, the old code saves
// the world in memory into *carried before it is closed (carried is left
// empty otherwise).
LibraryReload game_library_reload_if_changed(GameLibrary* library, const GameMemory* memory = nullptr,
                                             uint64_t memory_size = 0,
                                             std::vector<uint8_t>* carried = nullptr);
void game_library_close(GameLibrary* library);
