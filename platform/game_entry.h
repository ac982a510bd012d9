// The game's face: everything that crosses between a platform and the game,
// as one plain record (the way sokol's sapp_desc holds its callbacks).
//
// The contract (game_platform.h) says what one frame is; this record says
// which game a platform runs: its frame function, the two calls that keep its
// world between runs, and the files its first frame loads, which a platform
// may read ahead. The game hands the record out (game_entry(), defined in
// game/world_data/library_exports.cpp); the desktop's run_platform, the
// browser's main and the development program's loader take it. A platform
// includes nothing of game/ but this header; the game includes it only to
// fill the record.
//
// A stand-in game (tests, tools, the development program's wrapper) fills
// only frame: without save_world and load_world the world is not kept, and
// without files nothing is read ahead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_platform.h"

// game_update_and_render's shape: one frame; false when the game wants the
// program to end.
typedef bool GameFrameFunction(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                               PlatformServices* services);

// Writes the world into out and returns its size, writing nothing beyond
// capacity (capacity 0 asks for the size); 0 when the block holds no world
// yet (game/world_data/saved_world.h).
typedef size_t GameSaveWorldFunction(const GameMemory* memory, uint64_t memory_size, uint8_t* out,
                                     size_t capacity);

// True when the saved world is now the block's; false with a short reason
// and the block untouched. With at_title a world saved in play waits on the
// title screen.
typedef bool GameLoadWorldFunction(GameMemory* memory, uint64_t memory_size, const uint8_t* bytes,
                                   size_t size, PlatformServices* services, bool at_title, char* reason,
                                   size_t reason_size);

// The files the game's first frame loads, in the order it asks for them:
// images first (load_image), then sounds (load_sound). The paths live as long
// as the program.
struct GameStartUpFiles {
    const char* const* images;
    int image_count;
    const char* const* sounds;
    int sound_count;
};

// A plain record, zero when empty: GameEntry{frame, nullptr, nullptr, {}}
// is a game that only plays.
struct GameEntry {
    GameFrameFunction* frame;
    // Both or neither: without them the platform keeps no world.
    GameSaveWorldFunction* save_world;
    GameLoadWorldFunction* load_world;
    GameStartUpFiles start_up_files;  // {}: nothing read ahead
};

// The real game's record.
GameEntry game_entry();

// What the game's shared library hands a loader that swaps its code while
// the program runs (the development program, platform/dev/): the record,
// with the size and fingerprint of the block's layout. The loader keeps the
// old block only when both numbers match the library it replaces, and
// carries the world over by field name (the old save_world, the new
// load_world) only when the revisions match too.
struct GameLibraryExports {
    uint64_t layout_size;      // sizeof(GameState)
    uint32_t layout_version;   // fingerprint of the block's layout and its revision
    uint32_t layout_revision;  // bumped by hand when a field keeps its place but changes its meaning
    GameEntry entry;
};

// The one symbol a loader looks up. Its name carries the revision of
// GameLibraryExports itself, so a loader built against another shape of the
// record finds nothing instead of misreading it.
#define GAME_LIBRARY_EXPORTS_SYMBOL "quillet_game_exports_v3"
extern "C" GameLibraryExports quillet_game_exports_v3();
