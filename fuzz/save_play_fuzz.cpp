// libFuzzer target for playing a saved world: any bytes go to
// game_load_world, as the platform hands a save file over at start-up, and an
// accepted world is then played for a few frames through
// game_update_and_render, drawing included.
//
// The decoder's own target (save_decoder_fuzz.cpp) proves the bytes are read
// safely; this one proves the game's rules survive any world the decoder lets
// through: no read or write outside the block, no undefined arithmetic
// (UndefinedBehaviorSanitizer), no frame that runs for ever. A fault here is
// fixed where it belongs: a world the game could never have made is refused
// by the decoder's checks, a rule that could also fail in real play is made
// robust. A separate target, because playing costs far more than decoding and
// the decoder's fuzzing should keep its pace.
//
// One block serves every input, set up once by a first frame with stand-in
// assets, as a platform's block is; each input is loaded into it the way the
// game loads a save. Which of the two load modes (at the title, or exactly as
// saved) and which keys each frame holds come from a hash of the input, so
// every input plays the same way every time and mutations vary the play.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/game_state.h"
#include "game/world_data/saved_world.h"
#include "headless/key_script.h"
#include "renderer/draw_command.h"

namespace {

constexpr int PLAYED_FRAMES = 8;
constexpr unsigned PLAY_KEY_BITS = 7;  // Key_Left .. Key_S

// Every command is read whole, so a command built from a stale or foreign
// record would show up in AddressSanitizer's report.
volatile uint8_t g_sink;

void stub_draw(const DrawCommand* commands, int32_t count) {
    uint8_t x = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&commands[i]);
        for (size_t k = 0; k < sizeof(DrawCommand); ++k) x = static_cast<uint8_t>(x ^ bytes[k]);
    }
    g_sink = x;
}

void stub_play_sound(const SoundClip* clip) {
    if (clip && clip->sample_count) g_sink = static_cast<uint8_t>(clip->samples[clip->sample_count - 1]);
}

uint8_t g_pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
int16_t g_samples[8] = {0, 1000, -1000, 0, 500, -500, 0, 0};

LoadedImage stub_load_image(const char*) {
    return LoadedImage{2, 2, g_pixels};
}

SoundClip stub_load_sound(const char*) {
    return SoundClip{8, g_samples};
}

uint64_t fnv1a(const uint8_t* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

struct Block {
    uint8_t* bytes;
    GameMemory* memory;
    GameState* state;
    PlatformServices services;
    uint64_t fresh_used;  // the arena's used size of a freshly set-up block
};

Block* block() {
    static Block* b = [] {
        Block* nb = new Block{};
        nb->bytes = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
        nb->memory = reinterpret_cast<GameMemory*>(nb->bytes);
        nb->state = reinterpret_cast<GameState*>(nb->bytes);
        nb->services = PlatformServices{stub_draw, stub_play_sound, stub_load_image, stub_load_sound};
        GameInput input{};
        game_update_and_render(nb->memory, GAME_MEMORY_SIZE, 0.0, &input, &nb->services);
        nb->fresh_used = nb->state->arena.used;
        return nb;
    }();
    return b;
}

bool frame(Block* b, GameInput* input, double dt) {
    return game_update_and_render(b->memory, GAME_MEMORY_SIZE, dt, input, &b->services);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Block* b = block();
    // As a platform's block at start-up: set up, nothing of a world that
    // matters (the load replaces the whole state but the assets and the
    // arena's base and size).
    b->state->arena.used = b->fresh_used;
    const uint64_t h = fnv1a(data, size);
    const bool at_title = (h >> 63) != 0;
    char reason[256];
    if (!game_load_world(b->memory, GAME_MEMORY_SIZE, data, size, &b->services, at_title, reason,
                         sizeof reason))
        return 0;

    GameInput input{};
    if (at_title) {
        frame(b, &input, 1.0 / 60.0);  // the title, drawn over the loaded world
        set_key(&input.key_z, true);   // z continues it
    }
    for (int f = 0; f < PLAYED_FRAMES; ++f) {
        const unsigned keys = static_cast<unsigned>(h >> (PLAY_KEY_BITS * f)) & ((1u << PLAY_KEY_BITS) - 1);
        if (!(at_title && f == 0)) hold_keys(&input, keys);
        // One long frame runs several fixed steps in one go, as after a stall.
        if (!frame(b, &input, f == PLAYED_FRAMES / 2 ? 0.1 : 1.0 / 60.0)) break;
    }
    return 0;
}
