// The scripted game behind the rendering and simulation benchmarks; see
// scripted_play.h.
#include "bench/scripted_play.h"

#include <cstdlib>

#include "audio/loadwav.h"
#include "platform/image_loading.h"

namespace {

RecordedFrame recording;
uint64_t draw_commands_counted;

void recording_draw(const DrawCommand* commands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommandKind_Clear) recording.frame.clear();
        if (c.kind == DrawCommandKind_UploadImage) recording.uploads.push_back(c);
        recording.frame.push_back(c);
    }
}

void counting_draw(const DrawCommand* commands, int32_t count) {
    (void)commands;
    draw_commands_counted += (uint64_t)count;
}

void silent_play_sound(const SoundClip* clip) {
    (void)clip;
}

enum Key : unsigned { LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8, Z = 16, X = 32, S = 64 };

struct Segment {
    int frames;
    unsigned keys;  // held throughout; a key going down counts as a press
};

// From the start onto the block above, the anchor taken back, a jump to the
// next ledge, then the anchor thrown forward and left lying on its tether,
// so the frame shows tiles, sprites, the tether and the hearts row.
const Segment SCRIPT[] = {
    {5, 0},  {6, LEFT}, {10, 0}, {1, RIGHT}, {5, 0},         {1, UP | X}, {35, 0}, {30, Z | X},
    {10, 0}, {1, S},    {5, 0},  {12, Z},    {6, Z | RIGHT}, {20, 0},     {1, X},  {45, 0},
};

void hold_keys(GameInput* input, unsigned keys) {
    set_button(&input->key_left, keys & LEFT);
    set_button(&input->key_right, keys & RIGHT);
    set_button(&input->key_up, keys & UP);
    set_button(&input->key_down, keys & DOWN);
    set_button(&input->key_z, keys & Z);
    set_button(&input->key_x, keys & X);
    set_button(&input->key_s, keys & S);
}

}  // namespace

void set_button(ButtonState* button, bool down) {
    if (button->ended_down != down) {
        button->ended_down = down;
        button->half_transitions += 1;
    }
}

bool run_game_frame(PlayedGame* game, double dt) {
    return game_update_and_render(game->memory, GAME_MEMORY_SIZE, dt, &game->input, &game->services);
}

PlayedGame start_played_game() {
    PlayedGame game = {};
    game.memory = (GameMemory*)calloc(1, GAME_MEMORY_SIZE);
    if (!game.memory) abort();
    game.state = (GameState*)game.memory;
    game.services = PlatformServices{recording_draw, silent_play_sound, load_image, load_sound};
    recording = RecordedFrame{};
    run_game_frame(&game, 0.0);
    return game;
}

const RecordedFrame* recorded_frame() {
    return &recording;
}

void play_typical_session(PlayedGame* game) {
    set_button(&game->input.key_z, true);
    run_game_frame(game, 1.0 / 60.0);
    set_button(&game->input.key_z, false);
    for (const Segment& segment : SCRIPT) {
        for (int f = 0; f < segment.frames; ++f) {
            hold_keys(&game->input, segment.keys);
            run_game_frame(game, 1.0 / 60.0);
        }
    }
}

void use_counting_draw(PlayedGame* game) {
    game->services.draw = counting_draw;
}

uint64_t counted_draw_commands() {
    return draw_commands_counted;
}
