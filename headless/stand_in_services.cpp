// The stand-in platform; see stand_in_services.h.
#include "headless/stand_in_services.h"

#include <deque>

#include "headless/stream_hash.h"

namespace {

CapturedCalls g_captured;
CaptureSettings g_settings;
// Stand-in pixels and samples live until the next reset, so a game that keeps
// pointers to them between frames stays valid.
std::deque<std::vector<uint8_t>> g_pixel_blocks;
std::deque<std::vector<int16_t>> g_sample_blocks;

CapturedCalls fresh_capture() {
    CapturedCalls r{};
    // The braces zero command_count, but the hash takes its first value from value_hash_start, so
    // start a capture from here and not from a bare CapturedCalls{}.
    r.stream = value_hash_start();
    return r;
}

void capture_draw(const DrawCommand* commands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // A kept command is a copy of the record alone: a line command still points at the game's
        // vertices, which may have changed by the time a caller reads the list.
        if (g_settings.keep_commands) g_captured.commands.push_back(commands[i]);
        if (g_settings.hash_stream) fold_draw_command(&g_captured.stream, g_settings.state, commands[i]);
        g_captured.command_count += 1;
    }
}

void capture_play_sound(const SoundClip* clip) {
    g_captured.sounds_played.push_back(clip);
    if (g_settings.hash_stream) fold_sound_request(&g_captured.stream, g_settings.state, clip);
}

LoadedImage capture_load_image(const char* path) {
    g_captured.images_loaded.push_back(path);
    // The fill value is worked out before the block is added, so the first image after a reset is
    // 16 bytes of 1 and the second 16 bytes of 2. It wraps at 256 images. Adding to a deque moves
    // no earlier block.
    g_pixel_blocks.emplace_back(2 * 2 * 4, static_cast<uint8_t>(g_pixel_blocks.size() + 1));
    return LoadedImage{2, 2, g_pixel_blocks.back().data()};
}

SoundClip capture_load_sound(const char* path) {
    g_captured.sounds_loaded.push_back(path);
    g_sample_blocks.emplace_back(8, static_cast<int16_t>(g_sample_blocks.size() + 1));
    return SoundClip{static_cast<uint32_t>(g_sample_blocks.back().size()), g_sample_blocks.back().data()};
}

}  // namespace

// Image and sound pointers from before this call dangle afterwards. Fill values begin at 1 again,
// so equal runs get equal assets.
PlatformServices stand_in_services_reset(const GameState* state) {
    g_captured = fresh_capture();
    g_settings = CaptureSettings{true, true, state};
    g_pixel_blocks.clear();
    g_sample_blocks.clear();
    return PlatformServices{capture_draw, capture_play_sound, capture_load_image, capture_load_sound};
}

CapturedCalls& captured_calls() {
    return g_captured;
}

CaptureSettings& capture_settings() {
    return g_settings;
}

void capture_clear() {
    g_captured = fresh_capture();
}

// Empty when keep_commands was off, even if command_count is not 0.
std::vector<DrawCommand> captured_of_kind(DrawCommandKind kind) {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : g_captured.commands)
        if (c.kind == kind) out.push_back(c);
    return out;
}
