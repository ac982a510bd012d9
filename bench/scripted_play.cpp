// The scripted game behind the rendering and simulation benchmarks; see
// scripted_play.h.
#include "bench/scripted_play.h"

#include <cstdlib>

#include "audio/loadwav.h"
#include "platform/image_loading.h"
#include "tools/scripted_play/recording_services.h"

namespace {

// Rebuilt by each recorded_frame() call, so a pointer handed out earlier shows the newer contents,
// and references into its vectors do not outlast the next call.
InputRecordingFrame g_taken_apart;

// After the tests' climb: the anchor thrown forward and left lying on its
// tether, so the frame shows tiles, sprites, the tether and the hearts row.
const Segment THROW_AND_REST[] = {{1, Key_X}, {45, 0}};

// Sets the keys anew before each frame, so a segment lasts its frame count at 1/60 s:
// THROW_AND_REST runs 1 + 45 = 46 frames.
void play_segments(PlayedGame* game, const Segment* segments, size_t count) {
    for (size_t s = 0; s < count; ++s) {
        for (int f = 0; f < segments[s].frames; ++f) {
            hold_keys(&game->input, segments[s].keys);
            run_game_frame(game, 1.0 / 60.0);
        }
    }
}

}  // namespace

bool run_game_frame(PlayedGame* game, double dt) {
    return game_update_and_render(game->memory, GAME_MEMORY_SIZE, dt, &game->input, &game->services);
}

PlayedGame start_played_game() {
    PlayedGame game = {};
    game.memory = static_cast<GameMemory*>(calloc(1, GAME_MEMORY_SIZE));
    if (!game.memory) abort();
    game.state = reinterpret_cast<GameState*>(game.memory);
    game.services = recording_services_reset(game.state);
    recording_settings().hash_stream = false;
    // The real loaders must be in place before the first frame below, which loads the assets.
    game.services.load_image = load_image;
    game.services.load_sound = load_sound;
    run_game_frame(&game, 0.0);
    return game;
}

const InputRecordingFrame* recorded_frame() {
    g_taken_apart = InputRecordingFrame{};
    for (const DrawCommand& c : recording().commands) {
        // Each Clear drops what was gathered before it, so after the loop the frame starts at the
        // latest Clear. Uploads are also kept in their own list, which no Clear empties.
        if (c.kind == DrawCommandKind_Clear) g_taken_apart.frame.clear();
        if (c.kind == DrawCommandKind_UploadImage) g_taken_apart.uploads.push_back(c);
        g_taken_apart.frame.push_back(c);
    }
    return &g_taken_apart;
}

void play_typical_session(PlayedGame* game) {
    // z is down for exactly one frame.
    set_key(&game->input.key_z, true);
    run_game_frame(game, 1.0 / 60.0);
    set_key(&game->input.key_z, false);
    play_segments(game, LEDGE_CLIMB, LEDGE_CLIMB_SEGMENTS);
    play_segments(game, THROW_AND_REST, sizeof THROW_AND_REST / sizeof THROW_AND_REST[0]);
}

// The settings are process-wide, so this affects every game, not just the one passed.
void use_counting_draw(PlayedGame* game) {
    (void)game;
    recording_settings().keep_commands = false;
    recording_settings().hash_stream = false;
}

uint64_t counted_draw_commands() {
    return recording().command_count;
}
