// The stand-in platform: a PlatformServices table that captures the game's
// calls instead of acting on them, for running the game in-process without a window or a sound card
// (the tests, the benchmarks and the replay tools).
//
// draw copies every command into a list and folds it into the stream hash
// (stream_hash.h), play_sound remembers the clip asked for and folds its role,
// and the loaders hand out small stand-in assets, distinct per call, while
// noting the paths asked for. Each half can be switched off (a long replay
// keeps no list, a timing run neither), and a caller may put the real
// loaders into the table it gets.
//
// Not a platform: nothing is drawn or heard. The table has no context
// pointer, so there is one capture per process; stand_in_services_reset()
// starts a fresh one. (The .qrec input files are another thing: the keys and
// dt of each frame, see the input-recording format.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/world_data/value_hash.h"
#include "platform/game_platform.h"
#include "renderer/draw_command.h"

struct CapturedCalls {
    std::vector<DrawCommand> commands;  // when keep_commands
    std::vector<const SoundClip*> sounds_played;
    std::vector<std::string> images_loaded;
    std::vector<std::string> sounds_loaded;
    uint64_t command_count;  // every command drawn, kept or not
    ValueHash stream;        // when hash_stream: commands and sound requests
};

struct CaptureSettings {
    bool keep_commands;
    bool hash_stream;
    const GameState* state;  // names the images and sounds in the hash; may be null
};

// Clears the capture, frees the stand-in assets, sets the settings (both
// halves on) and returns the table whose four slots capture into it.
PlatformServices stand_in_services_reset(const GameState* state = nullptr);
CapturedCalls& captured_calls();
CaptureSettings& capture_settings();
// Forgets what was captured so far but keeps the settings and the stand-in
// assets alive.
void capture_clear();

// Commands of one kind, in submission order.
std::vector<DrawCommand> captured_of_kind(DrawCommandKind kind);
