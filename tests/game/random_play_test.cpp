// Long random play through the contract: random keys, random dt (zero, tiny,
// normal, long stalls), regeneration floods up to just under the entity
// limit, restarts, reloads and quits, with the store's and the frame's
// invariants checked after every call. Half of the sessions begin with a
// random stretch of the committed play-through, so random play also goes on
// high in the shaft, among walkers, and through deaths and rebuilds.
//
// QUILLET_RANDOM_PLAY_SEED and QUILLET_RANDOM_PLAY_FRAMES replay a failing
// run; the seed and frame are printed with any failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/input_recording.h"
#include "tests/support/game_fixture.h"

namespace {

// One regeneration adds this many pickups and walkers, never more.
constexpr uint32_t ENTITIES_PER_GENERATION = 50;

uint64_t env_number(const char* name, uint64_t fallback) {
    const char* text = getenv(name);
    return text && text[0] ? strtoull(text, nullptr, 0) : fallback;
}

int32_t slot_of(const GameState* s, const Entity* e) {
    if (e < s->entities || e >= s->entities + s->entity_count) return -1;
    return static_cast<int32_t>(e - s->entities);
}

// Empty when every invariant holds, else the first broken one.
std::string check_state(const GameState* s) {
    char why[200];
    if (s->mode != GameMode_Title && s->mode != GameMode_Playing && s->mode != GameMode_Dead) {
        snprintf(why, sizeof why, "mode %d", static_cast<int>(s->mode));
        return why;
    }
    if (s->entity_count > MAX_ENTITIES) return "entity_count above the limit";
    std::vector<int> seen(s->entity_count, 0);
    std::vector<int> live_per_kind(ENTITY_KIND_LIST_COUNT + 1, 0);
    for (uint32_t i = 0; i < s->entity_count; ++i) {
        const Entity& e = s->entities[i];
        if (e.kind < EntityKind_None || e.kind > EntityKind_Camera) {
            snprintf(why, sizeof why, "slot %u has kind %d", i, static_cast<int>(e.kind));
            return why;
        }
        if (e.kind != EntityKind_None) live_per_kind[e.kind] += 1;
        if (e.kind == EntityKind_Player) {
            if (e.player.hearts > e.player.max_hearts || e.player.max_hearts != 10) {
                snprintf(why, sizeof why, "player in slot %u has %u of %u hearts", i, e.player.hearts,
                         e.player.max_hearts);
                return why;
            }
        }
        if (e.kind != EntityKind_None && e.kind != EntityKind_Point &&
            !(std::isfinite(e.body.x) && std::isfinite(e.body.y) && std::isfinite(e.body.vx) &&
              std::isfinite(e.body.vy))) {
            snprintf(why, sizeof why, "slot %u (kind %d) has a non-finite position or velocity", i,
                     static_cast<int>(e.kind));
            return why;
        }
    }
    // Each kind list: records of its kind only, consistent back links, every
    // live record of the kind, and no record in two lists.
    for (int k = 1; k <= ENTITY_KIND_LIST_COUNT; ++k) {
        int members = 0;
        const Entity* prev = nullptr;
        for (const Entity* e = s->kind_lists[k - 1]; e; prev = e, e = e->next) {
            int32_t slot = slot_of(s, e);
            if (slot < 0) return "a kind list points outside the used slots";
            if (seen[slot]++) {
                snprintf(why, sizeof why, "slot %d is in two lists (or a list loops)", slot);
                return why;
            }
            if (e->kind != k) {
                snprintf(why, sizeof why, "slot %d of kind %d is in list %d", slot, static_cast<int>(e->kind),
                         k);
                return why;
            }
            if (e->prev != prev) {
                snprintf(why, sizeof why, "slot %d has a wrong prev link in list %d", slot, k);
                return why;
            }
            members += 1;
        }
        if (members != live_per_kind[k]) {
            snprintf(why, sizeof why, "list %d holds %d records but %d of that kind are live", k, members,
                     live_per_kind[k]);
            return why;
        }
    }
    for (const Entity* e = s->free_entities; e; e = e->next) {
        int32_t slot = slot_of(s, e);
        if (slot < 0) return "the free list points outside the used slots";
        if (seen[slot]++) {
            snprintf(why, sizeof why, "slot %d is on the free list and in another list (or loops)", slot);
            return why;
        }
        if (e->kind != EntityKind_None) {
            snprintf(why, sizeof why, "free slot %d has kind %d", slot, static_cast<int>(e->kind));
            return why;
        }
    }
    for (uint32_t i = 0; i < s->entity_count; ++i)
        if (s->entities[i].kind == EntityKind_None && !seen[i]) {
            snprintf(why, sizeof why, "slot %u is None but not on the free list", i);
            return why;
        }
    return "";
}

struct RandomPlayer {
    std::mt19937_64 rng;
    int phase;  // 0 plain play, 1 regeneration flood, 2 stalls and zero dt
    int phase_frames_left;

    double next_dt() {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        double r = u(rng);
        if (phase == 2 && r < 0.3) return 0.0;
        if (r < 0.08) return 0.0;
        if (r < 0.16) return u(rng) * 1e-3;  // tiny
        if (r < 0.93) return 1.0 / 60 + (u(rng) - 0.5) * 0.004;
        if (r < 0.985) return 0.05 + u(rng) * 0.3;
        return 0.5 + u(rng) * 2.5;  // a stall of up to three seconds
    }

    // Flips a key the way the platform does on key events, sometimes more
    // than once within one frame.
    void flip(ButtonState* b, double chance) {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        if (u(rng) >= chance) return;
        int events = u(rng) < 0.9 ? 1 : 2 + static_cast<int>(u(rng) * 2);
        for (int i = 0; i < events; ++i) {
            b->ended_down = !b->ended_down;
            b->half_transitions += 1;
        }
    }

    void next_input(GameInput* in) {
        if (--phase_frames_left <= 0) {
            phase = static_cast<int>(rng() % 3);
            // A flood lasts long enough to reach the entity limit.
            phase_frames_left = (phase == 1 ? 2500 : 200) + static_cast<int>(rng() % 1500);
        }
        for (ButtonState* b : {&in->key_left, &in->key_right, &in->key_up, &in->key_down, &in->key_z,
                               &in->key_x, &in->key_s, &in->key_a})
            flip(b, 0.08);
        for (ButtonState& b : in->function_keys) flip(&b, 0.002);
        flip(&in->key_f3, phase == 1 ? 0.6 : 0.01);
        flip(&in->key_f4, phase == 1 ? 0.0 : 0.002);
        flip(&in->key_f5, 0.004);
        // Escape is let go quickly; a press ends the session.
        if (in->key_escape.ended_down)
            flip(&in->key_escape, 1.0);
        else
            flip(&in->key_escape, phase == 1 ? 0.0 : 0.0002);
    }
};

TEST(RandomPlay, InvariantsHoldThroughLongRandomSessions) {
    const uint64_t seed = env_number("QUILLET_RANDOM_PLAY_SEED", std::random_device{}());
    const uint64_t frames = env_number("QUILLET_RANDOM_PLAY_FRAMES", 15000);
    SCOPED_TRACE("QUILLET_RANDOM_PLAY_SEED=" + std::to_string(seed) +
                 " QUILLET_RANDOM_PLAY_FRAMES=" + std::to_string(frames));
    printf("random play: seed %llu, %llu frames\n", static_cast<unsigned long long>(seed),
           static_cast<unsigned long long>(frames));

    std::vector<InputRecordingFrame> playthrough;
    char error[256] = "";
    ASSERT_TRUE(
        read_recording(QUILLET_SOURCE_DIR "/tests/data/playthrough.qrec", &playthrough, error, sizeof error))
        << error;
    ASSERT_GT(playthrough.size(), 2u);

    GameFixture game;
    RandomPlayer player{std::mt19937_64(seed), 0, 0};
    // Frames of the play-through still to feed in this session; never its
    // last, the Escape.
    size_t scripted = 0, scripted_end = 0;
    auto begin_session = [&] {
        scripted = 0;
        scripted_end = player.rng() % 2 ? player.rng() % (playthrough.size() - 1) : 0;
    };
    begin_session();
    uint32_t most_entities = 0;
    uint64_t sessions = 1, generations = 0, restarts = 0, deaths = 0, reloads = 0;
    GameMode last_mode = GameMode_Title;
    uint64_t mode_frames[4] = {0, 0, 0, 0};
    for (uint64_t f = 0; f < frames; ++f) {
        double dt;
        if (scripted < scripted_end) {
            game.input = playthrough[scripted].input;
            dt = playthrough[scripted++].dt;
        } else {
            player.next_input(&game.input);
            dt = player.next_dt();
        }
        // Never past the limit: a regeneration must leave room for all its
        // records even if none of them reuses a freed slot.
        if (pressed(game.input.key_f3) && game.state->entity_count + ENTITIES_PER_GENERATION > MAX_ENTITIES) {
            game.input.key_f3.ended_down = false;
            game.input.key_f3.half_transitions += 1;
        }
        bool escape = pressed(game.input.key_escape);
        generations += pressed(game.input.key_f3);
        restarts += pressed(game.input.key_f4);
        reloads += pressed(game.input.key_f5);
        capture_clear();
        bool go_on = run_frame(&game, dt);

        std::string context = "frame " + std::to_string(f) + " dt " + std::to_string(dt);
        ASSERT_EQ(go_on, !escape) << context;
        const std::vector<DrawCommand>& commands = captured_calls().commands;
        ASSERT_FALSE(commands.empty()) << context;
        if (go_on) {
            ASSERT_EQ(commands.back().kind, DrawCommandKind_Flush) << context;
        } else {
            for (const DrawCommand& c : commands) ASSERT_NE(c.kind, DrawCommandKind_Flush) << context;
        }
        std::string broken = check_state(game.state);
        ASSERT_EQ(broken, "") << context;

        if (game.state->mode == GameMode_Dead && last_mode != GameMode_Dead) deaths += 1;
        last_mode = game.state->mode;
        mode_frames[game.state->mode & 3] += 1;
        if (game.state->entity_count > most_entities) most_entities = game.state->entity_count;
        if (!go_on) {
            // The platform would end here; the next session starts from a
            // fresh block with the keys up.
            memset(game.block, 0, GAME_MEMORY_SIZE);
            memset(&game.input, 0, sizeof game.input);
            last_mode = GameMode_Title;
            sessions += 1;
            begin_session();
        }
    }
    printf(
        "random play: %llu sessions, %llu regenerations, %llu restarts, %llu reloads, %llu deaths, "
        "at most %u entity slots\n",
        static_cast<unsigned long long>(sessions), static_cast<unsigned long long>(generations),
        static_cast<unsigned long long>(restarts), static_cast<unsigned long long>(reloads),
        static_cast<unsigned long long>(deaths), most_entities);
    printf("random play: frames in title %llu, playing %llu, dead %llu\n",
           static_cast<unsigned long long>(mode_frames[GameMode_Title]),
           static_cast<unsigned long long>(mode_frames[GameMode_Playing]),
           static_cast<unsigned long long>(mode_frames[GameMode_Dead]));
}

}  // namespace
