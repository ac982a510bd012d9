// Quick presses through the real input sources into the real game, at frame
// rates above the fixed step's, where the frame that sees a press may run no
// step: the press must still reach the game, once, and never stick.
#include <gtest/gtest.h>

#include <string>

#include "platform/input_sources.h"
#include "tests/game/player_world.h"
#include "tests/support/game_fixture.h"

namespace {

// The platform's side of each frame: the events already went into the
// sources, then the game's frame, then the sources hear that it ran.
struct Platform {
    GameFixture game;
    InputSources sources = {};

    void set(int button, bool down, bool by_pad) {
        if (by_pad && button == GameButton_Z)
            set_pad_button(&sources, &game.input, 0, PadButton_South, down);
        else
            set_key_source(&sources, &game.input, button, down);
    }
    void frame(double dt) {
        run_frame(&game, dt);
        input_frame_ran(&sources, &game.input, dt);
    }
    void frames(double seconds, double dt) {
        for (double t = 0.0; t < seconds; t += dt) frame(dt);
    }
    Entity* player() { return find_entity(game.state, EntityKind_Player); }
};

const double RATES[] = {240.0, 144.0, 120.0, 60.0, 25.0};

struct TapRun {
    bool jumped;  // the jump's sound, and the player rose as a tap makes it
    int jump_sounds;
    bool tap_frame_stepped;  // the frame that saw the press ran a fixed step
    bool z_up_after;
};

// A standing player, `phase` frames into the rate's rhythm, and z pressed;
// it is let go before the next frame (release_after 0) or after it (1).
TapRun tap_in_play(double rate, int phase, int release_after, bool by_pad) {
    Platform p;
    const double dt = 1.0 / rate;
    open_floor_world(&p.game);  // nothing overhead
    p.frames(0.5, dt);          // lands and stands
    for (int f = 0; f < phase; ++f) p.frame(dt);
    const float y0 = p.player()->body.y;
    const size_t sounds_before = captured_calls().sounds_played.size();

    p.set(GameButton_Z, true, by_pad);
    if (release_after == 0) p.set(GameButton_Z, false, by_pad);
    const float sim_before = p.game.state->sim_time;
    p.frame(dt);
    TapRun run = {};
    run.tap_frame_stepped = p.game.state->sim_time != sim_before;
    if (release_after == 1) p.set(GameButton_Z, false, by_pad);

    float highest = y0;
    for (double t = 0.0; t < 0.25; t += dt) {
        p.frame(dt);
        if (p.player()->body.y > highest) highest = p.player()->body.y;
    }
    for (size_t i = sounds_before; i < captured_calls().sounds_played.size(); ++i)
        if (captured_calls().sounds_played[i] == &p.game.state->sound_jump) run.jump_sounds += 1;
    // A tap's jump: the lowest there is, not a held one (which rises twice
    // as high).
    run.jumped = run.jump_sounds > 0 && highest > y0 + 0.5f && highest < y0 + 1.0f;
    run.z_up_after = !p.game.input.key_z.ended_down;
    return run;
}

TEST(InputSourcesInPlay, AQuickTapOfZMakesTheStandingPlayerJumpAtEveryFrameRate) {
    for (double rate : RATES) {
        const int frames_per_step = rate > 60.0 ? static_cast<int>(rate / 60.0 + 0.999) : 1;
        bool some_tap_frame_ran_no_step = false;
        for (int by_pad = 0; by_pad < 2; ++by_pad) {
            for (int release_after = 0; release_after < 2; ++release_after) {
                for (int phase = 0; phase < frames_per_step + 1; ++phase) {
                    SCOPED_TRACE(std::to_string(rate) + " Hz, phase " + std::to_string(phase) +
                                 (release_after ? ", let go after the frame" : ", let go before the frame") +
                                 (by_pad ? ", pad" : ", key"));
                    TapRun run = tap_in_play(rate, phase, release_after, by_pad);
                    EXPECT_TRUE(run.jumped);
                    EXPECT_EQ(run.jump_sounds, 1);
                    EXPECT_TRUE(run.z_up_after);
                    some_tap_frame_ran_no_step |= !run.tap_frame_stepped;
                }
            }
        }
        // The case this is about: a frame that saw the press and ran no step.
        if (rate > 60.0) {
            EXPECT_TRUE(some_tap_frame_ran_no_step) << rate << " Hz";
        }
    }
}

// z on the title starts the game, and the first step sees it pressed, as
// it sees any press of z there: the standing player jumps at once.
TEST(InputSourcesInPlay, AQuickTapOfZOnTheTitleStartsTheGameAndJumps) {
    for (double rate : RATES) {
        for (int release_after = 0; release_after < 2; ++release_after) {
            SCOPED_TRACE(std::to_string(rate) + " Hz" +
                         (release_after ? ", let go after the frame" : ", let go before the frame"));
            Platform p;
            const double dt = 1.0 / rate;
            p.frame(0.0);
            p.frames(0.1, dt);
            ASSERT_EQ(p.game.state->mode, GameMode_Title);
            const size_t sounds_before = captured_calls().sounds_played.size();
            p.set(GameButton_Z, true, false);
            if (release_after == 0) p.set(GameButton_Z, false, false);
            p.frame(dt);
            EXPECT_EQ(p.game.state->mode, GameMode_Playing);
            if (release_after == 1) p.set(GameButton_Z, false, false);
            p.frames(0.25, dt);
            int jump_sounds = 0;
            for (size_t i = sounds_before; i < captured_calls().sounds_played.size(); ++i)
                if (captured_calls().sounds_played[i] == &p.game.state->sound_jump) jump_sounds += 1;
            EXPECT_EQ(jump_sounds, 1);
            EXPECT_FALSE(p.game.input.key_z.ended_down);
        }
    }
}

// Where no step runs, nothing uses a press of x: it is let go all the same,
// so it is not still down, as a fresh press, when play begins.
TEST(InputSourcesInPlay, ATapNothingUsesOnTheTitleOrDeathScreenIsLetGo) {
    for (double rate : RATES) {
        for (GameMode mode : {GameMode_Title, GameMode_Dead}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " +
                         (mode == GameMode_Title ? "title" : "death screen"));
            Platform p;
            const double dt = 1.0 / rate;
            p.frame(0.0);
            p.game.state->mode = mode;
            p.game.state->mode_timer = 3.0f;
            p.set(GameButton_X, true, false);
            p.set(GameButton_X, false, false);
            p.frames(0.1, dt);
            EXPECT_FALSE(p.game.input.key_x.ended_down);
            if (mode == GameMode_Title) {
                // Starting now throws nothing.
                p.set(GameButton_Z, true, false);
                p.frames(0.1, dt);
                p.set(GameButton_Z, false, false);
                p.frames(0.1, dt);
                ASSERT_EQ(p.game.state->mode, GameMode_Playing);
                EXPECT_TRUE(find_entity(p.game.state, EntityKind_Anchor)->anchor.held);
            }
        }
    }
}

// F3 adds the level's pickups and walkers again on each press: a tap acts
// once, in play at any rate and on the title, and so does a key held down.
TEST(InputSourcesInPlay, ADebugKeyActsOncePerPressAtEveryFrameRate) {
    for (double rate : RATES) {
        for (GameMode mode : {GameMode_Title, GameMode_Playing}) {
            for (int held_frames = 0; held_frames < 12; held_frames += 11) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, " + (mode == GameMode_Title ? "title" : "play") +
                             ", held " + std::to_string(held_frames) + " frames");
                Platform p;
                const double dt = 1.0 / rate;
                if (mode == GameMode_Playing) {
                    start_playing(&p.game);
                } else {
                    p.frame(0.0);
                }
                p.frames(0.1, dt);
                const int walkers = count_entities(p.game.state, EntityKind_Walker);
                ASSERT_GT(walkers, 0);
                p.set(GameButton_F1 + 2, true, false);
                for (int f = 0; f < held_frames; ++f) p.frame(dt);
                p.set(GameButton_F1 + 2, false, false);
                p.frames(0.2, dt);
                EXPECT_EQ(count_entities(p.game.state, EntityKind_Walker), 2 * walkers);
                EXPECT_FALSE(p.game.input.key_f3.ended_down);
            }
        }
    }
}

}  // namespace
