// The scripted game behind the rendering and simulation benchmarks; see
// scripted_play.h.
#include "bench/played_frames.h"

#include <cstdlib>

#include "audio/loadwav.h"
#include "headless/stand_in_services.h"
#include "platform/image_loading.h"

namespace {

LatestFrame g_taken_apart;

// After the tests' climb: the anchor thrown forward and left lying on its
// tether, so the frame shows tiles, sprites, the tether and the hearts row.
const Segment THROW_AND_REST[] = {{1, Key_X}, {45, 0}};

}  // namespace

HeadlessGame start_played_game() {
    HeadlessGame game = headless_game_open();
    if (!game.block) abort();
    capture_settings().hash_stream = false;
    game.services.load_image = load_image;
    game.services.load_sound = load_sound;
    return game;
}

const LatestFrame* latest_frame() {
    g_taken_apart = LatestFrame{};
    for (const DrawCommand& c : captured_calls().commands) {
        if (c.kind == DrawCommandKind_Clear) g_taken_apart.frame.clear();
        if (c.kind == DrawCommandKind_UploadImage) g_taken_apart.uploads.push_back(c);
        g_taken_apart.frame.push_back(c);
    }
    return &g_taken_apart;
}

void play_typical_session(HeadlessGame* game) {
    leave_title_of_typical_session(game);
    play_rest_of_typical_session(game);
}

void leave_title_of_typical_session(HeadlessGame* game) {
    leave_title(game);
}

void play_rest_of_typical_session(HeadlessGame* game) {
    play_segments(game, LEDGE_CLIMB, LEDGE_CLIMB_SEGMENTS);
    play_segments(game, THROW_AND_REST, sizeof THROW_AND_REST / sizeof THROW_AND_REST[0]);
}

void use_counting_draw() {
    capture_settings().keep_commands = false;
    capture_settings().hash_stream = false;
}

uint64_t counted_draw_commands() {
    return captured_calls().command_count;
}
