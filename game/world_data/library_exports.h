// What the game offers a loader that swaps its code while the program runs
// (the development program, platform/dev/): the face's GameLibraryExports
// (platform/game_entry.h), the game's record with the size and version of
// the state layout.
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
// The release program links the game and takes its record from game_entry()
// (defined beside the export). Nothing here allocates or keeps state: a
// reloaded library starts with fresh statics, so it must have none that
// matter.
#pragma once

#include <cstdint>

#include "platform/game_entry.h"

constexpr uint32_t GAME_LAYOUT_REVISION = 1;
