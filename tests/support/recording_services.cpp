/*
 * Supplies platform callbacks that append what they are given to one process-wide recording, which
 * tests then read back whole or filtered by kind. A reset must come before the table can be used,
 * since it is what returns it. Loaded assets point into blocks held apart from the recording, so
 * clearing the recording leaves them usable, while a reset frees them.
 */
#include "tests/support/recording_services.h"

#include <deque>

namespace {

Recording g_recording;
// Stand-in pixels and samples live until the next reset, so a game that keeps
// pointers to them between frames stays valid.
std::deque<std::vector<uint8_t>> g_pixel_blocks;
std::deque<std::vector<int16_t>> g_sample_blocks;

void record_draw(const DrawCommand* commands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) g_recording.commands.push_back(commands[i]);
}

// Only the pointer is kept, so it identifies the clip but does not keep it alive.
void record_play_sound(const SoundClip* clip) {
    g_recording.sounds_played.push_back(clip);
}

LoadedImage record_load_image(const char* path) {
    g_recording.images_loaded.push_back(path);
    // Each 2x2 image is filled with its own number: the first after a reset holds all 1s, the
    // second all 2s. Growing a deque at its end leaves earlier blocks where they are.
    g_pixel_blocks.emplace_back(2 * 2 * 4, static_cast<uint8_t>(g_pixel_blocks.size() + 1));
    return LoadedImage{2, 2, g_pixel_blocks.back().data()};
}

SoundClip record_load_sound(const char* path) {
    g_recording.sounds_loaded.push_back(path);
    g_sample_blocks.emplace_back(8, static_cast<int16_t>(g_sample_blocks.size() + 1));
    return SoundClip{static_cast<uint32_t>(g_sample_blocks.back().size()), g_sample_blocks.back().data()};
}

}  // namespace

PlatformServices recording_services_reset() {
    g_recording = Recording{};
    g_pixel_blocks.clear();
    g_sample_blocks.clear();
    return PlatformServices{record_draw, record_play_sound, record_load_image, record_load_sound};
}

Recording& recording() {
    return g_recording;
}

void recording_clear() {
    g_recording = Recording{};
}

std::vector<DrawCommand> recorded_of_kind(DrawCommandKind kind) {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : g_recording.commands)
        if (c.kind == kind) out.push_back(c);
    return out;
}
