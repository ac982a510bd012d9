// The real game through the development frame: a reload in the middle of play
// leaves the world where it was, and the game keeps no pointer into the code
// or constant data of the library that is about to be closed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "headless/stand_in_services.h"
#include "tests/platform/dev/dev_test_support.h"

namespace {

struct Ranges {
    uintptr_t inside;
    std::vector<std::pair<uintptr_t, uintptr_t>> segments;
};

// Every loaded segment of the object that holds `inside`.
std::vector<std::pair<uintptr_t, uintptr_t>> segments_holding(const void* inside) {
    Ranges ranges{reinterpret_cast<uintptr_t>(inside), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Ranges* r = static_cast<Ranges*>(data);
            std::vector<std::pair<uintptr_t, uintptr_t>> mine;
            bool holds = false;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
                mine.push_back({begin, begin + ph.p_memsz});
                holds |= r->inside >= begin && r->inside < begin + ph.p_memsz;
            }
            if (holds) r->segments = mine;
            return holds ? 1 : 0;
        },
        &ranges);
    return ranges.segments;
}

TEST(RealGameReload, PlayGoesOnFromTheSameSpotAndNothingPointsIntoTheOldCode) {
    DevBench bench;
    DevSession session{};
    bench.install(REAL_GAME_LIBRARY);
    ASSERT_TRUE(
        dev_session_open(&session, bench.library.c_str(), (bench.folder + "/loop.qrec").c_str(), bench.log));
    PlatformServices services = stand_in_services_reset();
    auto frame = [&](double dt) {
        return dev_frame(&session, bench.memory(), GAME_MEMORY_SIZE, dt, &bench.input, &services);
    };
    const GameState* state = reinterpret_cast<const GameState*>(bench.block);

    ASSERT_TRUE(frame(1.0 / 60));
    set_key(&bench.input.key_z, true);  // starts the game
    ASSERT_TRUE(frame(1.0 / 60));
    set_key(&bench.input.key_z, false);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame(1.0 / 60));
    set_key(&bench.input.key_z, true);  // a jump, with its sound
    set_key(&bench.input.key_right, true);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(1.0 / 60));
    ASSERT_EQ(state->mode, GameMode_Playing);
    ASSERT_FALSE(captured_calls().sounds_played.empty());
    const EntityBody player = state->entities[0].body;
    ASSERT_GT(player.x, 8.0f) << "the player walked right";
    ASSERT_GT(player.y, 1.03f) << "and is off the ground";

    // Whatever the game keeps points into the block or the heap, never into
    // the library; the mixer keeps the addresses of clips, which lie in the block.
    auto segments = segments_holding(reinterpret_cast<const void*>(session.library.exports.entry.frame));
    ASSERT_FALSE(segments.empty());
    const uintptr_t* words = reinterpret_cast<const uintptr_t*>(bench.block);
    for (size_t i = 0; i < GAME_MEMORY_SIZE / sizeof(uintptr_t); ++i)
        for (const auto& s : segments)
            ASSERT_FALSE(words[i] >= s.first && words[i] < s.second)
                << "block offset " << i * sizeof(uintptr_t) << " points into the game library";
    for (const SoundClip* clip : captured_calls().sounds_played) {
        EXPECT_GE(reinterpret_cast<const uint8_t*>(clip), bench.block);
        EXPECT_LT(reinterpret_cast<const uint8_t*>(clip), bench.block + sizeof(GameState));
    }

    // The same game, rebuilt: the swap frame with no time passing shows the
    // world exactly where the old code left it.
    bench.install(REAL_GAME_LIBRARY);
    ASSERT_TRUE(frame(0.0));
    ASSERT_NE(bench.log_lines().find("dev: reloaded"), std::string::npos) << bench.log_lines();
    EXPECT_EQ(memcmp(&state->entities[0].body, &player, sizeof player), 0);
    EXPECT_EQ(state->mode, GameMode_Playing);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame(1.0 / 60));
    EXPECT_GT(state->entities[0].body.x, player.x) << "and the new code plays on from there";
    dev_session_close(&session);
}

}  // namespace
