// The game's record (platform/game_entry.h), for the programs that link the
// game and for a code-swapping loader; see library_exports.h.
#include "game/world_data/library_exports.h"

#include <cstddef>

#include "game/draw/asset_setup.h"
#include "game/game_state.h"
#include "game/world_data/record_fields.h"
#include "game/world_data/saved_world.h"

namespace {

constexpr uint32_t fold(uint32_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<uint32_t>((v >> (8 * i)) & 0xffu);
        h *= 16777619u;
    }
    return h;
}

constexpr uint32_t fold_name(uint32_t h, const char* name) {
    for (; *name; ++name) h = fold(h, static_cast<uint8_t>(*name));
    return fold(h, 0);
}

// 32-bit FNV-1a over the field lists of record_fields.h: every record's
// name and size, then each field's name, value kind, nested record, kinds,
// offset, size and count; then the revision.
constexpr uint32_t fingerprint() {
    uint32_t h = 2166136261u;
    for (const RecordDescription& r : RECORD_DESCRIPTIONS) {
        h = fold_name(h, r.name);
        h = fold(h, r.size);
        for (uint32_t i = 0; i < r.field_count; ++i) {
            const FieldDescription& f = r.fields[i];
            h = fold_name(h, f.name);
            for (uint64_t v : {uint64_t{f.type}, uint64_t{f.nested}, uint64_t{f.kinds}, uint64_t{f.offset},
                               uint64_t{f.size}, uint64_t{f.count}})
                h = fold(h, v);
        }
    }
    return fold(h, GAME_LAYOUT_REVISION);
}

constexpr uint32_t LAYOUT_VERSION = fingerprint();

}  // namespace

GameEntry game_entry() {
    GameEntry entry = {};
    entry.frame = game_update_and_render;
    entry.save_world = game_save_world;
    entry.load_world = game_load_world;
    entry.start_up_files =
        GameStartUpFiles{ASSET_IMAGE_PATHS, ASSET_IMAGE_COUNT, ASSET_SOUND_PATHS, ASSET_SOUND_COUNT};
    return entry;
}

// Found by name in the shared library by the development program, which is
// Linux-only; a Windows build has no such library (and no visibility).
#if defined(_WIN32)
#define EXPORTED_FOR_DEV
#else
#define EXPORTED_FOR_DEV __attribute__((visibility("default")))
#endif

extern "C" EXPORTED_FOR_DEV GameLibraryExports quillet_game_exports_v3() {
    return GameLibraryExports{sizeof(GameState), LAYOUT_VERSION, GAME_LAYOUT_REVISION, game_entry()};
}
