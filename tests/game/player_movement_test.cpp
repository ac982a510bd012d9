// The player's control pass: gravity, the jump with its grace and its sustain,
// walking, friction and the speed limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/player.h"
#include "tests/game/player_world.h"

namespace {

// Speed lost per fixed step. The digits matter, because the control pass cases below compare
// results for exact equality. The heavier value is one and a half times the lighter.
constexpr float GRAVITY_HELD = 0.98100007f;
constexpr float GRAVITY = 1.4715002f;

// The floor fills row 0, so its top is at y 1 and the player starts resting on it. Tests that need
// the air or another surface place the player again.
struct PlayerMovement : ::testing::Test {
    GameFixture game;
    void SetUp() override {
        open_floor_world(&game);
        place_player(&game, 8.0f, 1.0f);
    }
    float vy() { return the_player(&game)->body.vy; }
};

TEST_F(PlayerMovement, HeldJumpRisesAtTenForFiveStepsThenSlowsByTheLighterGravityUntilFalling) {
    step(&game);  // settle on the floor
    // Drops whatever was captured during setup and settling, so the sound count at the end belongs
    // to the jump alone.
    capture_clear();
    set_key(&game.input.key_z, true);

    // What the rule promises, step by step; the frame's integration turns each
    // speed into a displacement and back, so observed speeds differ by float
    // rounding only.
    std::vector<float> expected(5, 10.0f);
    float v = 10.0f;
    for (int i = 0; i < 16; ++i) {
        // Gravity is picked from the speed before the subtraction, so the step that crosses zero
        // still uses the lighter value. Entry 14 is about 0.19, entry 15 about -0.79, and only
        // entry 16 drops by the heavier amount, to about -2.26.
        v = v - (v < 0.0f ? GRAVITY : GRAVITY_HELD);
        expected.push_back(v);
    }
    ASSERT_LT(expected[15], 0.0f);  // the profile does reach the falling part

    for (size_t i = 0; i < expected.size(); ++i) {
        step(&game);
        EXPECT_NEAR(vy(), expected[i], 1e-3f) << "step " << i;
    }
    // The key stays down for all 21 steps, yet the jump sound plays once: holding it does not
    // start another jump.
    ASSERT_EQ(captured_calls().sounds_played.size(), 1u);
    EXPECT_EQ(captured_calls().sounds_played[0], &game.state->sound_jump);
}

// The release comes after two of the five steps a held jump would keep its speed. The next step
// falls straight to about 8.53 and the one after to about 7.06, so the rest of the sustain is
// lost.
TEST_F(PlayerMovement, ReleasingJumpEarlyAppliesTheHeavierGravityAtOnce) {
    step(&game);
    set_key(&game.input.key_z, true);
    step(&game);
    step(&game);
    EXPECT_NEAR(vy(), 10.0f, 1e-3f);
    set_key(&game.input.key_z, false);
    step(&game);
    EXPECT_NEAR(vy(), 10.0f - GRAVITY, 1e-3f);
    step(&game);
    EXPECT_NEAR(vy(), 10.0f - 2 * GRAVITY, 1e-3f);
}

// Walks right off a platform of columns 1..8 on row 5 and presses z in the
// given airborne step.
struct LateJumpCase {
    int airborne_step;
    bool jumps;
};

class LateJump : public PlayerMovement, public ::testing::WithParamInterface<LateJumpCase> {};

TEST_P(LateJump, StillWorksInTheFirstFourAirborneStepsOnly) {
    for (int32_t column = 1; column <= 8; ++column) set_tile(game.state, column, 5, TILE_WALL);
    place_player(&game, 8.0f, 6.0f);
    Entity* player = the_player(&game);

    set_key(&game.input.key_right, true);
    // The limit of 100 keeps a player who never leaves the platform from looping forever; the
    // assertion after it then reports the failure.
    for (int i = 0; i < 100 && player->player.air_steps == 0; ++i) step(&game);
    ASSERT_EQ(player->player.air_steps, 1);
    set_key(&game.input.key_right, false);
    while (player->player.air_steps < GetParam().airborne_step - 1) step(&game);

    // The loop above stops one step short, so the press lands in the wanted step. For case 4 it
    // stops at a count of 3 and the step below makes it 4. The counter still advances in the step
    // that jumps.
    set_key(&game.input.key_z, true);
    step(&game);
    EXPECT_EQ(player->player.air_steps, GetParam().airborne_step);
    if (GetParam().jumps) {
        EXPECT_NEAR(player->body.vy, 10.0f, 1e-3f);
    } else {
        EXPECT_LT(player->body.vy, 0.0f);
    }
}

// Steps 4 and 5 sit on either side of the grace limit, so a change of one step in either direction
// fails a case.
INSTANTIATE_TEST_SUITE_P(AfterWalkingOffAnEdge, LateJump,
                         ::testing::Values(LateJumpCase{2, true}, LateJumpCase{4, true},
                                           LateJumpCase{5, false}));

// One control pass on a chosen velocity, called directly so the constants
// can be compared bit for bit.
struct ControlCase {
    const char* name;
    float vx, vy, facing;
    bool left, right, z, x;
    bool anchor_held;
    float want_vx, want_vy, want_facing;
};

class PlayerControlPass : public PlayerMovement, public ::testing::WithParamInterface<ControlCase> {};

// The pass runs without a frame around it, so no integration or collision alters the velocity and
// exact comparison is possible.
TEST_P(PlayerControlPass, GivesExactVelocityAndFacing) {
    const ControlCase& c = GetParam();
    Entity* player = the_player(&game);
    Entity* anchor = the_anchor(&game);
    place_player(&game, 8.0f, 5.0f);  // in the air: no jump, no floor
    // The world starts with the anchor carried, so only the loose cases need to change it.
    if (!c.anchor_held) {
        anchor->anchor.held = false;
        place(anchor, 3.0f, 9.0f);  // flying: no hold to pull on
    }
    // Must come after the player is placed, since placing resets the velocity to zero.
    player->body.vx = c.vx;
    player->body.vy = c.vy;
    player->player.facing = c.facing;
    // Well past both the four-step grace and the five-step sustain, so a held z can only influence
    // which gravity applies.
    player->player.air_steps = 10;
    game.input.key_left.ended_down = c.left;
    game.input.key_right.ended_down = c.right;
    game.input.key_z.ended_down = c.z;
    game.input.key_x.ended_down = c.x;  // held, not pressed: no throw

    player_control(game.state, player, &game.input, &game.services);

    EXPECT_EQ(player->body.vx, c.want_vx);
    EXPECT_EQ(player->body.vy, c.want_vy);
    EXPECT_EQ(player->player.facing, c.want_facing);
}

// The limits apply after the step's change: walking from 9.5 adds 1.5 and is cut from 11 to 10,
// and falling from -19.9 would reach about -21.37 but stops at -20. A vertical speed of exactly 0
// counts as not falling, so z still earns the lighter gravity there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerControlPass,
    ::testing::Values(
        ControlCase{"GravityWithJumpHeldWhileNotFalling", 0, 0, 1, false, false, true, false, true, 0,
                    -GRAVITY_HELD, 1},
        ControlCase{"GravityWithJumpHeldWhileFalling", 0, -0.5f, 1, false, false, true, false, true, 0,
                    -0.5f - GRAVITY, 1},
        ControlCase{"GravityWithoutJump", 0, 3, 1, false, false, false, false, true, 0, 3 - GRAVITY, 1},
        ControlCase{"FrictionWithoutWalking", 5, 0, 1, false, false, false, false, true, 5 * 0.6f, -GRAVITY,
                    1},
        ControlCase{"LeftAndRightTogetherKeepSpeedAndFaceRight", 5, 0, -1, true, true, false, false, true, 5,
                    -GRAVITY, 1},
        ControlCase{"WalkingLeftFacesLeft", 0, 0, 1, true, false, false, false, true, -1.5f, -GRAVITY, -1},
        ControlCase{"WalkingRightStopsAtTen", 9.5f, 0, 1, false, true, false, false, true, 10, -GRAVITY, 1},
        ControlCase{"WalkingLeftStopsAtMinusTen", -9.5f, 0, -1, true, false, false, false, true, -10,
                    -GRAVITY, -1},
        ControlCase{"TetherHeldOnALooseAnchorStopsFriction", 5, 0, 1, false, false, false, true, false, 5,
                    -GRAVITY, 1},
        ControlCase{"TetherHeldWhileCarryingKeepsFriction", 5, 0, 1, false, false, false, true, true,
                    5 * 0.6f, -GRAVITY, 1},
        ControlCase{"FallingStopsAtMinusTwenty", 0, -19.9f, 1, false, false, false, false, true, 0, -20, 1},
        ControlCase{"RisingStopsAtForty", 0, 45, 1, false, false, false, false, true, 0, 40, 1}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// Both counters start one below the largest value: the first step reaches it and the second must
// leave it alone, because incrementing further would be signed overflow.
TEST_F(PlayerMovement, AirAndFallingStepsStopAtTheirLargestValueInAnEndlessFall) {
    place_player(&game, 8.0f, -100.0f);  // below the floor: nothing to land on
    Entity* player = the_player(&game);
    player->body.vy = -5.0f;
    player->player.air_steps = INT32_MAX - 1;
    player->player.falling_steps = INT32_MAX - 1;
    step(&game);
    step(&game);
    EXPECT_EQ(player->player.air_steps, INT32_MAX);
    EXPECT_EQ(player->player.falling_steps, INT32_MAX);
}

// At 1.5 per step the limit is reached in the seventh step. Keeping the maximum, not the last
// speed, means a later slowdown cannot hide an overshoot, and the near check also proves that the
// player really gets to 10.
TEST_F(PlayerMovement, WalkingNeverExceedsTen) {
    game.input.key_right.ended_down = true;
    place_player(&game, 2.0f, 1.0f);
    float fastest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        step(&game);
        if (the_player(&game)->body.vx > fastest) fastest = the_player(&game)->body.vx;
    }
    EXPECT_NEAR(fastest, 10.0f, 1e-3f);
    EXPECT_LE(fastest, 10.0f + 1e-3f);
}

}  // namespace
