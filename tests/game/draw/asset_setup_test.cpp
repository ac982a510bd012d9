// The asset set-up: the strict order of loads and uploads, the fields and
// slots they use, and a reload on F5 in each of the game's modes.
#include "game/draw/asset_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "renderer/draw_command.h"
#include "tests/support/game_fixture.h"

namespace {

// One log of every service call in order, so the test sees how loads and
// uploads interleave. Each load hands back a distinct value.
struct Call {
    std::string what;  // "image <path>", "upload", "sound <path>"
    const LoadedImage* uploaded;
    int32_t slot;
};
std::vector<Call> g_calls;
uint8_t g_pixels[8];
int16_t g_samples[8];

void log_draw(const DrawCommand* commands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(commands[i].kind, DrawCommandKind_UploadImage);
        g_calls.push_back(Call{"upload", commands[i].upload_image.image, commands[i].upload_image.slot});
    }
}
void log_play_sound(const SoundClip*) {
    ADD_FAILURE() << "the set-up plays nothing";
}
LoadedImage log_load_image(const char* path) {
    g_calls.push_back(Call{std::string("image ") + path, nullptr, -1});
    int32_t n = static_cast<int32_t>(g_calls.size());
    return LoadedImage{n, 100 + n, &g_pixels[n % 8]};
}
SoundClip log_load_sound(const char* path) {
    g_calls.push_back(Call{std::string("sound ") + path, nullptr, -1});
    uint32_t n = static_cast<uint32_t>(g_calls.size());
    return SoundClip{n, &g_samples[n % 8]};
}

TEST(AssetSetup, LoadsAllImagesThenUploadsThemThenLoadsTheSounds) {
    auto deleter = [](GameState* s) { free(s); };
    std::unique_ptr<GameState, decltype(deleter)> state(static_cast<GameState*>(calloc(1, sizeof(GameState))),
                                                        deleter);
    PlatformServices services{log_draw, log_play_sound, log_load_image, log_load_sound};

    for (int run = 0; run < 2; ++run) {  // the first load and a reload alike
        SCOPED_TRACE(run);
        g_calls.clear();
        load_assets(state.get(), &services);

        LoadedImage* fields[5] = {&state->image_planet, &state->image_tile, &state->image_heart,
                                  &state->image_heart_container, &state->image_walker};
        const std::vector<std::string> expected = {
            "image data/planet.png",
            "image data/tile_01.png",
            "image data/heart.png",
            "image data/heart_container.png",
            "image data/walker.png",
            "upload",
            "upload",
            "upload",
            "upload",
            "upload",
            "sound data/pickup_heart.wav",
            "sound data/jump.wav",
        };
        ASSERT_EQ(g_calls.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g_calls[i].what, expected[i]) << i;

        for (int i = 0; i < 5; ++i) {
            // Each field holds what its own load returned (width = call number)
            // and its upload points at the field itself, in its slot.
            EXPECT_EQ(fields[i]->width, i + 1);
            EXPECT_EQ(fields[i]->height, 101 + i);
            EXPECT_EQ(g_calls[5 + i].uploaded, fields[i]);
            EXPECT_EQ(g_calls[5 + i].slot, i);
        }
        EXPECT_EQ(state->sound_pickup_heart.sample_count, 11u);
        EXPECT_EQ(state->sound_jump.sample_count, 12u);
        EXPECT_EQ(state->sound_jump.samples, &g_samples[12 % 8]);
    }
}

TEST(AssetSetup, F5ReloadsRightAfterTheClearInEveryMode) {
    const GameMode modes[] = {GameMode_Title, GameMode_Playing, GameMode_Dead};
    for (GameMode mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        GameFixture game;
        run_frame(&game, 0.0);
        game.state->mode = mode;
        if (mode == GameMode_Dead) game.state->mode_timer = 3.0f;
        capture_clear();

        set_key(&game.input.key_f5, true);
        run_frame(&game, 1.0 / 60.0);

        const std::vector<DrawCommand>& commands = captured_calls().commands;
        ASSERT_GE(commands.size(), 6u);
        EXPECT_EQ(commands[0].kind, DrawCommandKind_Clear);
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(commands[1 + i].kind, DrawCommandKind_UploadImage);
            EXPECT_EQ(commands[1 + i].upload_image.slot, i);
        }
        EXPECT_EQ(commands[1].upload_image.image, &game.state->image_planet);
        EXPECT_EQ(commands[5].upload_image.image, &game.state->image_walker);
        EXPECT_EQ(captured_calls().images_loaded.size(), 5u);
        EXPECT_EQ(captured_calls().sounds_loaded,
                  (std::vector<std::string>{"data/pickup_heart.wav", "data/jump.wav"}));
    }
}

}  // namespace
