// The stand-in platform; see recording_services.h.
#include "tools/scripted_play/recording_services.h"

#include <deque>

#include "tools/scripted_play/stream_hash.h"

namespace {

// Stands in for the platform: the four functions handed out by recording_services_reset note each
// call here, and draws and sounds are also folded into a running hash. The recording and its
// settings are shared by the whole process, so a reset starts over for everyone using them.
Recording g_recording;
RecordingSettings g_settings;
// Stand-in pixels and samples live until the next reset, so a game that keeps
// pointers to them between frames stays valid.
std::deque<std::vector<uint8_t>> g_pixel_blocks;
// Appending to a deque does not move its earlier elements, so pointers already handed out survive
// later loads.
std::deque<std::vector<int16_t>> g_sample_blocks;

Recording fresh_recording() {
    Recording r{};
    r.stream = value_hash_start();
    return r;
}

void record_draw(const DrawCommand* commands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (g_settings.keep_commands) g_recording.commands.push_back(commands[i]);
        if (g_settings.hash_stream) fold_draw_command(&g_recording.stream, g_settings.state, commands[i]);
        // Counted even when commands are neither kept nor hashed.
        g_recording.command_count += 1;
    }
}

void record_play_sound(const SoundClip* clip) {
    g_recording.sounds_played.push_back(clip);
    if (g_settings.hash_stream) fold_sound_request(&g_recording.stream, g_settings.state, clip);
}

LoadedImage record_load_image(const char* path) {
    g_recording.images_loaded.push_back(path);
    // The size is read before the append: the first image is filled with 1, the second with 2, and
    // the 256th wraps to 0.
    g_pixel_blocks.emplace_back(2 * 2 * 4, static_cast<uint8_t>(g_pixel_blocks.size() + 1));
    return LoadedImage{2, 2, g_pixel_blocks.back().data()};
}

SoundClip record_load_sound(const char* path) {
    g_recording.sounds_loaded.push_back(path);
    g_sample_blocks.emplace_back(8, static_cast<int16_t>(g_sample_blocks.size() + 1));
    return SoundClip{static_cast<uint32_t>(g_sample_blocks.back().size()), g_sample_blocks.back().data()};
}

}  // namespace

PlatformServices recording_services_reset(const GameState* state) {
    g_recording = fresh_recording();
    g_settings = RecordingSettings{true, true, state};
    // Ends the life of pixels handed out earlier; load assets again after a reset.
    g_pixel_blocks.clear();
    g_sample_blocks.clear();
    return PlatformServices{record_draw, record_play_sound, record_load_image, record_load_sound};
}

Recording& recording() {
    return g_recording;
}

RecordingSettings& recording_settings() {
    return g_settings;
}

void recording_clear() {
    // Settings and loaded assets stay, so a running game can go on while counts and hash start
    // afresh.
    g_recording = fresh_recording();
}

std::vector<DrawCommand> recorded_of_kind(DrawCommandKind kind) {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : g_recording.commands)
        if (c.kind == kind) out.push_back(c);
    return out;
}
