// What the game offers a loader that swaps its code while the program runs
// (the development program, platform/dev/): one C entry point that hands out
// the frame function together with the size and version of the state layout.
//
// The loader keeps the old block only when both numbers match the library it
// replaces; otherwise the block means something else to the new code and the
// world starts afresh. The version is computed from the field lists of
// record_fields.h (each field's name, value kind, offset and size), so moving or retyping a field changes it
// even when the total size stays the same. Bump GAME_LAYOUT_REVISION by hand when a field keeps its place but
// changes its meaning.
//
// A loader that finds the layout changed may still carry the world over:
// the old library saves it (save_world, game/world_data/saved_world.h) before it is
// closed and the new one loads the bytes by field name, so a layout that only
// gained or lost fields keeps the world; a changed field type refuses the
// save and the world restarts. Only when the revision is the same: a bumped
// revision means a field's meaning changed, and the world restarts.
//
// The release program links the game and never looks at this. Nothing here
// allocates or keeps state: a reloaded library starts with fresh statics, so
// it must have none that matter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_platform.h"

constexpr uint32_t GAME_LAYOUT_REVISION = 1;

struct GameLibraryExports {
    uint64_t layout_size;     // sizeof(GameState)
    uint32_t layout_version;  // fingerprint of the block's layout and GAME_LAYOUT_REVISION
    bool (*update_and_render)(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                              PlatformServices* services);
    uint32_t layout_revision;  // GAME_LAYOUT_REVISION
    // game_save_world and game_load_world; null in a library that cannot.
    size_t (*save_world)(const GameMemory* memory, uint64_t memory_size, uint8_t* out, size_t capacity);
    bool (*load_world)(GameMemory* memory, uint64_t memory_size, const uint8_t* bytes, size_t size,
                       PlatformServices* services, bool at_title, char* reason, size_t reason_size);
};

// The one symbol a loader looks up. Its name carries the revision of
// GameLibraryExports itself, so a loader built against another shape of the
// record finds nothing instead of misreading it.
#define GAME_LIBRARY_EXPORTS_SYMBOL "quillet_game_exports_v2"
extern "C" GameLibraryExports quillet_game_exports_v2();

// The fingerprint the library exports, for tests that compare against it.
uint32_t game_layout_version();
