// The frame function end to end: first call, restarts, the debug keys and
// Escape, the three modes, the fixed-step accumulator with its interpolation
// factor, the order of the passes and the camera's follow rule. Driven through
// game_update_and_render with the recording services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/entity_store.h"
#include "game/fixed_step.h"
#include "renderer/draw_command.h"
#include "tests/support/game_fixture.h"

namespace {

// As a frame time this buys exactly one fixed step and leaves nothing over, so most tests can
// count frames as steps.
constexpr double kSixtieth = 1.0 / 60.0;

// Derives the number of steps from the simulated time. Rounding is needed because a sum of float
// steps can end just below a whole multiple, where truncation would lose one. A rebuild does not
// reset sim_time, so the count runs on across restarts.
int steps_run(const GameState* state) {
    return static_cast<int>(std::lround(state->sim_time / FIXED_STEP));
}

// The world build allocates the player first, so it sits in slot 0. A rebuild puts it there again,
// which keeps a pointer taken earlier usable after a restart.
Entity* player_of(GameFixture& game) {
    return &game.state->entities[0];
}

TEST(GameFrame, FirstCallBuildsTheWorldAndShowsTheTitle) {
    GameFixture game;
    ASSERT_TRUE(run_frame(&game, kSixtieth));
    GameState* state = game.state;

    EXPECT_TRUE(state->initialised);
    EXPECT_FALSE(state->restart_requested);
    EXPECT_EQ(state->mode, GameMode_Title);
    EXPECT_EQ(state->arena.base, game.block);
    EXPECT_EQ(state->arena.size, GAME_MEMORY_SIZE);
    // The state itself is the only thing taken from the arena by the end of the first call.
    EXPECT_EQ(state->arena.used, sizeof(GameState));
    EXPECT_EQ(state->sim_time, 0.0f);
    EXPECT_EQ(state->interp_alpha, 0.0f);

    // Player, anchor and camera first, then the 12 pickups and 38 walkers.
    EXPECT_EQ(state->entity_count, 53u);
    const Entity& player = state->entities[0];
    ASSERT_EQ(player.kind, EntityKind_Player);
    EXPECT_EQ(player.body.x, 8.0f);
    EXPECT_EQ(player.body.y, 1.01f);
    EXPECT_EQ(player.body.prev_y, 1.01f);
    EXPECT_EQ(player.body.width, 0.8f);
    EXPECT_EQ(player.body.height, 0.9f);
    EXPECT_EQ(player.player.facing, 1.0f);
    EXPECT_EQ(player.player.hearts, 3);
    EXPECT_EQ(player.player.max_hearts, 10);
    EXPECT_EQ(player.player.anchor, &state->entities[1]);

    const Entity& anchor = state->entities[1];
    ASSERT_EQ(anchor.kind, EntityKind_Anchor);
    EXPECT_TRUE(anchor.anchor.held);
    EXPECT_EQ(anchor.body.x, 8.0f);
    EXPECT_EQ(anchor.body.y, 1.01f);
    EXPECT_EQ(anchor.body.width, 0.4f);
    EXPECT_EQ(anchor.body.height, 0.4f);

    const Entity& camera = state->entities[2];
    ASSERT_EQ(camera.kind, EntityKind_Camera);
    EXPECT_EQ(state->camera, &state->entities[2]);
    EXPECT_EQ(camera.camera.target, &state->entities[0]);
    EXPECT_EQ(camera.body.x, 8.0f);
    EXPECT_EQ(camera.body.y, 1.01f - 2.78125f);
    EXPECT_EQ(camera.body.prev_y, 1.01f - 2.78125f);
    EXPECT_EQ(camera.body.width, 17.0f);
    EXPECT_EQ(camera.body.height, 9.5625f);

    // Five uploads from the asset set-up, then the frame's Clear; the scene
    // closes the frame.
    const std::vector<DrawCommand>& commands = captured_calls().commands;
    ASSERT_GE(commands.size(), 7u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(commands[i].kind, DrawCommandKind_UploadImage) << i;
    EXPECT_EQ(commands[5].kind, DrawCommandKind_Clear);
    EXPECT_EQ(commands[5].clear.color.r, 0.0f);
    EXPECT_EQ(commands[5].clear.color.a, 0.0f);
    EXPECT_EQ(commands.back().kind, DrawCommandKind_Flush);
    EXPECT_EQ(captured_of_kind(DrawCommandKind_Clear).size(), 1u);
}

// The press has to survive the call that leaves the title. That call runs no step, so the
// transition count stays at 1, and the first step of the next call reads the same press as a jump
// and then clears it.
TEST(GameFrame, TheTitleWaitsForZAndItsPressMakesTheFirstStepJump) {
    GameFixture game;
    run_frames(&game, 30, kSixtieth);
    EXPECT_EQ(game.state->mode, GameMode_Title);
    EXPECT_EQ(game.state->sim_time, 0.0f) << "the world is frozen on the title";

    set_key(&game.input.key_z, true);
    run_frame(&game, kSixtieth);
    EXPECT_EQ(game.state->mode, GameMode_Playing);
    EXPECT_EQ(game.state->sim_time, 0.0f) << "no step in the call that leaves the title";
    EXPECT_EQ(game.input.key_z.half_transitions, 1);
    EXPECT_TRUE(captured_calls().sounds_played.empty());

    run_frame(&game, kSixtieth);
    EXPECT_EQ(steps_run(game.state), 1);
    EXPECT_EQ(game.input.key_z.half_transitions, 0);
    ASSERT_EQ(captured_calls().sounds_played.size(), 1u);
    EXPECT_EQ(captured_calls().sounds_played[0], &game.state->sound_jump);
    EXPECT_GT(player_of(game)->body.y, 1.05f) << "the player left the ground";
}

TEST(GameFrame, EscapeQuitsRightAfterTheClearInEveryMode) {
    for (GameMode mode : {GameMode_Title, GameMode_Playing, GameMode_Dead}) {
        GameFixture game;
        run_frame(&game, kSixtieth);
        // Mode and timer are set by hand after a first frame has built the world. Emptying the
        // capture then drops that frame's uploads and drawing, so the single command counted below
        // belongs to the quitting call.
        game.state->mode = mode;
        game.state->mode_timer = 2.0f;
        capture_clear();

        set_key(&game.input.key_escape, true);
        EXPECT_FALSE(run_frame(&game, kSixtieth)) << mode;
        ASSERT_EQ(captured_calls().commands.size(), 1u) << mode;
        EXPECT_EQ(captured_calls().commands[0].kind, DrawCommandKind_Clear);
        EXPECT_EQ(game.state->sim_time, 0.0f);
        // The timer is untouched even in the dead mode, so the Escape check has to come before the
        // countdown.
        EXPECT_EQ(game.state->mode_timer, 2.0f);
        EXPECT_EQ(game.state->mode, mode);
    }
}

// A key that is down without a transition is not a press. Otherwise an Escape still held from
// before the start would end the game on its first frame.
TEST(GameFrame, EscapeHeldFromBeforeDoesNotQuit) {
    GameFixture game;
    game.input.key_escape.ended_down = true;
    EXPECT_TRUE(run_frame(&game, kSixtieth));
}

TEST(GameFrame, RestartKeyOnTheTitleRebuildsOnTheNextCallAndStaysThere) {
    GameFixture game;
    run_frame(&game, kSixtieth);
    Entity* player = player_of(game);
    player->body.x = 5.0f;
    player->player.hearts = 1;

    set_key(&game.input.key_f4, true);
    run_frame(&game, kSixtieth);
    EXPECT_TRUE(game.state->restart_requested);
    EXPECT_EQ(player->body.x, 5.0f) << "the rebuild waits for the next call";

    // Letting go must not count as a second press, or the flag would be set again in the call that
    // rebuilds.
    set_key(&game.input.key_f4, false);
    run_frame(&game, kSixtieth);
    EXPECT_FALSE(game.state->restart_requested);
    EXPECT_EQ(player->body.x, 8.0f);
    EXPECT_EQ(player->player.hearts, 3);
    // Still 53 and not 106: a restart empties the store before it fills it, unlike the regenerate
    // key, which adds to what is there.
    EXPECT_EQ(game.state->entity_count, 53u);
    EXPECT_EQ(game.state->mode, GameMode_Title);
}

TEST(GameFrame, DeathCountsRealTimeThenRebuildsStraightIntoPlay) {
    GameFixture game;
    start_playing(&game);
    run_frame(&game, kSixtieth);
    GameState* state = game.state;
    Entity* player = player_of(game);
    // What losing the last heart leaves behind.
    state->mode = GameMode_Dead;
    state->mode_timer = 3.0f;
    player->player.hearts = 0;
    player->body.x = 5.0f;
    float sim_time = state->sim_time;
    float alpha = state->interp_alpha;

    // The countdown takes the frame time itself: 3.0 - 5 * 0.5 = 0.5. Halves are exact in a float,
    // so the comparison needs no tolerance.
    run_frames(&game, 5, 0.5);
    EXPECT_EQ(state->mode, GameMode_Dead);
    EXPECT_EQ(state->mode_timer, 0.5f);
    EXPECT_EQ(state->sim_time, sim_time);

    // The sixth half second brings the timer to zero. This call only switches the mode and asks
    // for a restart; the old world stays as it was, and the call below rebuilds it and steps it.
    run_frame(&game, 0.5);
    EXPECT_EQ(state->mode, GameMode_Playing);
    EXPECT_TRUE(state->restart_requested);
    EXPECT_EQ(state->sim_time, sim_time) << "no step in the call the countdown ends";
    EXPECT_EQ(state->interp_alpha, alpha);
    EXPECT_EQ(player->body.x, 5.0f);

    run_frame(&game, kSixtieth);
    EXPECT_EQ(state->mode, GameMode_Playing);
    EXPECT_FALSE(state->restart_requested);
    EXPECT_EQ(player->player.hearts, 3);
    EXPECT_EQ(player->body.x, 8.0f);
    EXPECT_EQ(player->body.prev_y, 1.01f);
    EXPECT_GT(state->sim_time, sim_time) << "the rebuilt world is simulated at once";
}

// Each new press of F3 adds one more set of 12 pickups and 38 walkers: 12 and 38 at the start, 24
// and 76 after the first press, 36 and 114 after the second. The player is not added again, and
// the tile map must come out byte for byte the same.
TEST(GameFrame, RegenerateTwiceInPlayKeepsTheTilesAndTriplesPickupsAndWalkers) {
    GameFixture game;
    start_playing(&game);
    TileMap before;
    memcpy(&before, &game.state->tile_map, sizeof(before));

    set_key(&game.input.key_f3, true);
    run_frame(&game, kSixtieth);
    run_frame(&game, kSixtieth);  // still held, but the step consumed the press
    set_key(&game.input.key_f3, false);
    run_frame(&game, kSixtieth);
    set_key(&game.input.key_f3, true);
    run_frame(&game, kSixtieth);

    EXPECT_EQ(memcmp(&before, &game.state->tile_map, sizeof(before)), 0);
    EXPECT_EQ(count_entities(game.state, EntityKind_HeartPickup), 36);
    EXPECT_EQ(count_entities(game.state, EntityKind_Walker), 114);
    EXPECT_EQ(count_entities(game.state, EntityKind_Player), 1);
}

// No fixed step runs on the title or the death screen to clear the counts: a
// held debug key must still act once, and a second press once more.
TEST(GameFrame, DebugKeysActOncePerPressOnTheTitleAndDeathScreens) {
    for (GameMode mode : {GameMode_Title, GameMode_Dead}) {
        SCOPED_TRACE(mode == GameMode_Title ? "title" : "dead");
        GameFixture game;
        run_frame(&game, kSixtieth);
        game.state->mode = mode;
        // Long enough that the death countdown cannot run out during the test, which would switch
        // the mode and rebuild the world.
        game.state->mode_timer = 1000.0f;

        set_key(&game.input.key_f3, true);
        set_key(&game.input.key_f5, true);
        capture_clear();
        run_frames(&game, 10, kSixtieth);
        EXPECT_EQ(count_entities(game.state, EntityKind_Walker), 2 * 38);
        EXPECT_EQ(captured_calls().images_loaded.size(), 5u);
        // No step has run here, so acting on the key must itself use up the count. Left at 1, it
        // would add 38 walkers in each of the ten calls.
        EXPECT_EQ(game.input.key_f3.half_transitions, 0);
        EXPECT_EQ(game.input.key_f5.half_transitions, 0);
        EXPECT_TRUE(game.input.key_f3.ended_down) << "still held: only the press is used up";

        set_key(&game.input.key_f3, false);
        run_frame(&game, kSixtieth);
        set_key(&game.input.key_f3, true);
        run_frames(&game, 10, kSixtieth);
        EXPECT_EQ(count_entities(game.state, EntityKind_Walker), 3 * 38);

        // A held F4 rebuilds once: the walkers go back to one level's worth
        // and stay there.
        set_key(&game.input.key_f4, true);
        run_frames(&game, 10, kSixtieth);
        // If the press were not used up, the last of the ten calls would have set the flag once
        // more.
        EXPECT_FALSE(game.state->restart_requested);
        EXPECT_EQ(count_entities(game.state, EntityKind_Walker), 38);
        EXPECT_EQ(game.state->mode, mode);
    }
}

TEST(GameFrame, ReloadKeyLoadsTheAssetsAfterTheClear) {
    GameFixture game;
    start_playing(&game);
    capture_clear();
    set_key(&game.input.key_f5, true);
    run_frame(&game, kSixtieth);
    const std::vector<DrawCommand>& commands = captured_calls().commands;
    ASSERT_GE(commands.size(), 6u);
    // The reload sits between the Clear and the scene, so the new images are uploaded before this
    // frame's drawing commands.
    EXPECT_EQ(commands[0].kind, DrawCommandKind_Clear);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(commands[i].kind, DrawCommandKind_UploadImage) << i;
    EXPECT_EQ(captured_calls().images_loaded.size(), 5u);
    EXPECT_EQ(captured_calls().sounds_loaded.size(), 2u);
}

TEST(FixedStep, TheAccumulatorBuysWholeStepsAndLeavesTheInterpolationFactor) {
    struct Case {
        double dt;
        int steps;
        float alpha;
        float tolerance;
    };
    // The frame time is added to the accumulator, and steps run while it is above zero, each
    // taking 1/60 off. The factor is then 1 plus the rest divided by the step. For 0.02, two steps
    // leave -0.0133, which is -0.8 of a step, so the factor is 0.2. For 0.0 nothing runs and it is
    // 1. For 1.0, float rounding leaves a tiny positive rest after 60 steps, so a 61st runs; the
    // wide tolerance allows for that rest.
    const Case cases[] = {
        {0.02, 2, 0.2f, 1e-5f},   {0.01, 1, 0.6f, 1e-5f}, {0.0, 0, 1.0f, 0.0f},
        {1.0 / 60.0, 1, 1.0f, 0}, {1.0, 61, 0.0f, 1.0f},  {0.05, 3, 1.0f, 1e-5f},
    };
    for (const Case& c : cases) {
        GameFixture game;
        start_playing(&game);
        ASSERT_EQ(game.state->step_accumulator, 0.0f);
        run_frame(&game, c.dt);
        EXPECT_EQ(steps_run(game.state), c.steps) << c.dt;
        EXPECT_NEAR(game.state->interp_alpha, c.alpha, c.tolerance) << c.dt;
        EXPECT_GT(game.state->interp_alpha, 0.0f) << c.dt;
        EXPECT_LE(game.state->interp_alpha, 1.0f) << c.dt;
        EXPECT_LE(game.state->step_accumulator, 0.0f) << c.dt;
    }
}

// The first call leaves -0.0067 in the accumulator. Adding 0.005 gives -0.0017, still not above
// zero, so no step runs and the factor is 1 - 0.1 = 0.9. The next 0.005 lifts it to 0.0033 and
// buys the second step.
TEST(FixedStep, TheRemainderCarriesOverToTheNextCall) {
    GameFixture game;
    start_playing(&game);
    run_frame(&game, 0.01);   // one step, which runs 0.0067 s ahead of real time
    run_frame(&game, 0.005);  // still ahead: no step
    EXPECT_EQ(steps_run(game.state), 1);
    EXPECT_NEAR(game.state->interp_alpha, 0.9f, 1e-5f);
    run_frame(&game, 0.005);
    EXPECT_EQ(steps_run(game.state), 2);
}

TEST(FixedStep, TheTitleAndDeathScreensKeepTheLastInterpolationFactor) {
    GameFixture game;
    start_playing(&game);
    run_frame(&game, 0.01);
    float alpha = game.state->interp_alpha;
    game.state->mode = GameMode_Title;
    // Were this frame time added to the accumulator, a second step would run and the factor would
    // move from 0.6 to 0.8. Keeping it lets a frozen world be drawn in the same place.
    run_frame(&game, 0.02);
    EXPECT_EQ(game.state->interp_alpha, alpha);
    EXPECT_EQ(steps_run(game.state), 1);
}

TEST(FixedStep, AStepClearsAll21TransitionCountsAndNoStepClearsNone) {
    GameFixture game;
    run_frame(&game, kSixtieth);
    // Treats the input as an array of 21 buttons, so it relies on them lying next to each other
    // from the start of the struct.
    ButtonState* buttons = reinterpret_cast<ButtonState*>(&game.input);
    auto set_counts = [&] {
        // Up with a count of 3 is not a press, so Escape does not quit, Z does not leave the title
        // and the debug keys do not use up their counts.
        for (int i = 0; i < 21; ++i) buttons[i] = ButtonState{false, 3};
    };
    set_counts();
    run_frame(&game, kSixtieth);  // title: nothing is consumed
    for (int i = 0; i < 21; ++i) EXPECT_EQ(buttons[i].half_transitions, 3) << i;

    game.state->mode = GameMode_Playing;
    // A zero frame time leaves the accumulator at zero, which buys no step. The counts must wait
    // for a step that can read them, or presses would get lost whenever frames are shorter than a
    // step.
    run_frame(&game, 0.0);  // playing, but no whole step yet
    for (int i = 0; i < 21; ++i) EXPECT_EQ(buttons[i].half_transitions, 3) << i;

    run_frame(&game, kSixtieth);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(buttons[i].half_transitions, 0) << i;
        EXPECT_FALSE(buttons[i].ended_down) << i;
    }
}

// Velocity is worked out again after the move as the distance covered divided by the step. The
// first step covers the full tile. In the second the wall stops the pickup before 14.8, so it
// covers less than 0.3 and vx drops from 60 to below 18. The expected values repeat that division
// so that they round alike.
TEST(FixedStep, IntegrationKeepsOnlyTheDistanceReallyTravelled) {
    GameFixture game;
    start_playing(&game);
    Entity* pickup = find_entity(game.state, EntityKind_HeartPickup);
    ASSERT_EQ(pickup->body.x, 13.5f);
    pickup->body.vx = 60.0f;  // one tile per step toward the border wall

    run_frame(&game, kSixtieth);  // 13.5 -> 14.5, free
    EXPECT_EQ(pickup->body.prev_x, 13.5f);
    EXPECT_EQ(pickup->body.x, 14.5f);
    EXPECT_EQ(pickup->body.vx, (14.5f - 13.5f) / FIXED_STEP);

    run_frame(&game, kSixtieth);  // into column 15: stops a fifth short
    EXPECT_EQ(pickup->body.prev_x, 14.5f);
    EXPECT_LT(pickup->body.x + 0.2f, 15.0f);
    EXPECT_GT(pickup->body.x, 14.5f);
    EXPECT_EQ(pickup->body.vx, (pickup->body.x - 14.5f) / FIXED_STEP);
    // Being stopped sideways must not disturb the vertical position or speed.
    EXPECT_EQ(pickup->body.y, 1.0f);
    EXPECT_EQ(pickup->body.vy, 0.0f);
}

// Freeing does not clear the body; that happens when the record is handed out again. The old
// position therefore stays readable, and a pass that failed to skip the record would move it to
// 14.5.
TEST(FixedStep, PassesSkipFreedRecords) {
    GameFixture game;
    start_playing(&game);
    Entity* pickup = find_entity(game.state, EntityKind_HeartPickup);
    pickup->body.vx = 60.0f;
    free_entity(game.state, pickup);
    run_frame(&game, kSixtieth);
    EXPECT_EQ(pickup->body.x, 13.5f);
}

// The camera is placed after the player has moved, so it does not trail by a step. Its previous
// height follows the player's previous height by the same offset, which keeps the two together
// when positions are interpolated. The exact comparisons need the height to be computed afresh
// from the player each time, not built up from changes.
TEST(Camera, FollowsThePlayerAfterEveryStep) {
    GameFixture game;
    start_playing(&game);
    Entity* player = player_of(game);
    Entity* camera = game.state->camera;
    set_key(&game.input.key_z, true);
    game.input.key_right.ended_down = true;
    float highest = player->body.y;
    for (int frame = 0; frame < 120; ++frame) {
        // Every third frame is long enough for several steps, so the rule is also checked when one
        // call moves the player more than once.
        run_frame(&game, frame % 3 == 0 ? 0.05 : kSixtieth);
        EXPECT_EQ(camera->body.x, 8.0f) << frame;
        EXPECT_EQ(camera->body.y, player->body.y - 2.78125f) << frame;
        EXPECT_EQ(camera->body.prev_y, player->body.prev_y - 2.78125f) << frame;
        // Releasing and pressing within one frame gives a fresh press with the key down again, for
        // another jump.
        if (frame == 40) {
            set_key(&game.input.key_z, false);
            set_key(&game.input.key_z, true);
        }
        if (player->body.y > highest) highest = player->body.y;
    }
    EXPECT_GT(highest, 2.0f) << "the player jumped, so the camera really moved";
    // The player has to have run right as well, or the camera's fixed x of 8 would prove nothing.
    EXPECT_GT(player->body.x, 9.0f);
}

TEST(GameFrameRobustness, BrokenClockValuesNeitherHangNorFreezeTheWorld) {
    GameFixture game;
    start_playing(&game);
    // A NaN would stick in the accumulator through every later addition, so it is dropped and the
    // accumulator goes back to zero.
    EXPECT_TRUE(run_frame(&game, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(steps_run(game.state), 0);
    EXPECT_EQ(game.state->step_accumulator, 0.0f);

    // Neither value can be counted down: infinity less a step is still infinity, and near 1e7
    // neighbouring floats are 1 apart, so taking off 1/60 changes nothing. Each call runs one step
    // and gives up the rest, and the ordinary frame afterwards again buys exactly one step.
    EXPECT_TRUE(run_frame(&game, std::numeric_limits<double>::infinity()));
    EXPECT_EQ(steps_run(game.state), 1);
    EXPECT_TRUE(run_frame(&game, 1e7));  // the float accumulator can no longer count this down
    EXPECT_EQ(steps_run(game.state), 2);

    run_frame(&game, kSixtieth);
    EXPECT_EQ(steps_run(game.state), 3);
    EXPECT_EQ(game.state->interp_alpha, 1.0f);
}

// Checks only that calls return and keep the game going, not where the player ends up. The flings
// share one world, so each starts from what the one before left behind.
TEST(GameFrameRobustness, AFlungPlayerKeepsTheGameRunning) {
    GameFixture game;
    start_playing(&game);
    Entity* player = player_of(game);
    const float flings[][2] = {
        {1e30f, 1e30f}, {-1e38f, -1e38f}, {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const auto& fling : flings) {
        player->body.vx = fling[0];
        player->body.vy = fling[1];
        EXPECT_TRUE(run_frames(&game, 5, kSixtieth));
    }
    player->body.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(run_frames(&game, 5, kSixtieth));
    // The camera's x does not come from the player, so it holds even when the player's position is
    // no longer a number.
    EXPECT_EQ(game.state->camera->body.x, 8.0f);
}

// Only the size passed in is small; the fixture's block is full size, so its state can still be
// read afterwards. The tiles alone need 256 * 16 * 2 = 8192 bytes. The size check has to come
// before anything is set up or drawn, so not even a Clear is submitted.
TEST(GameFrameRobustness, ABlockTooSmallForTheStateEndsTheGame) {
    GameFixture game;
    EXPECT_FALSE(game_update_and_render(game.memory, 1024, kSixtieth, &game.input, &game.services));
    EXPECT_FALSE(game.state->initialised);
    EXPECT_TRUE(captured_calls().commands.empty());
}

}  // namespace
