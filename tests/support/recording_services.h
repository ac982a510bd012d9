// A PlatformServices table that records instead of acting: every draw command
// is copied into a list, every play_sound call is remembered, and the loaders
// hand out small, distinct stand-in assets while noting the paths asked for.
//
// The table has no context pointer, so there is one recorder per process;
// recording_services_reset() starts a fresh recording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/game_platform.h"
#include "renderer/draw_command.h"

struct Recording {
    std::vector<DrawCommand> commands;
    std::vector<const SoundClip*> sounds_played;
    std::vector<std::string> images_loaded;
    std::vector<std::string> sounds_loaded;
};

// Clears the recording and returns the table whose four slots record into it.
PlatformServices recording_services_reset();
Recording& recording();
// Forgets what was recorded so far but keeps the stand-in assets alive.
void recording_clear();

// Commands of one kind, in submission order.
std::vector<DrawCommand> recorded_of_kind(DrawCommandKind kind);
