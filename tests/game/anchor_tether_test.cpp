// The anchor on its tether: the three throws, its own gravity and friction,
// the pull toward a resting anchor, reeling in and picking up.
#include <gtest/gtest.h>

#include "game/player.h"
#include "tests/game/player_world.h"

namespace {

// Drives the anchor through being thrown, sliding, pulling the player, being reeled in and being
// picked up, on a bare floor whose surface is at y 1. The throw cases call player_control by
// itself and read the velocity it leaves; the other tests run whole steps, so gravity and friction
// join in. Keys are set in game.input before the call, and results are read from the player and
// anchor bodies the fixture shares with the game. The two constants are the speed that gravity
// adds downward in one step, to the player and to the anchor.
constexpr float GRAVITY = 1.4715002f;
constexpr float ANCHOR_GRAVITY = 0.98100007f;

struct AnchorTether : OpenFloorTest {
    // A loose anchor at rest on the floor.
    void drop_anchor_at(float x, float y) {
        // A held anchor is put back at the player's centre, so it must be released before a
        // position of its own can last.
        anchor->anchor.held = false;
        place(anchor, x, y);
    }
};

struct ThrowCase {
    const char* name;
    bool in_air, up, down, left, right;
    // The velocity before the player's share is added; positive y points up.
    float base_x, base_y;
};

class AnchorThrow : public AnchorTether, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(AnchorThrow, GivesTheBaseVelocityPlusATenthOfThePlayers) {
    const ThrowCase& c = GetParam();
    // Down on the floor drops the anchor without speed, but in the air it throws it downward at
    // -15. Starting four tiles above the floor selects the second.
    if (c.in_air) place_player(&game, 8.0f, 5.0f);
    game.input.key_up.ended_down = c.up;
    game.input.key_down.ended_down = c.down;
    game.input.key_left.ended_down = c.left;
    game.input.key_right.ended_down = c.right;
    set_key(&game.input.key_x, true);

    // Only the control pass runs, so the anchor's gravity has not yet changed the velocity and
    // exact comparison works.
    player_control(game.state, player, &game.input, &game.services);

    EXPECT_FALSE(anchor->anchor.held);
    EXPECT_EQ(anchor->body.vx, c.base_x + player->body.vx / 10.0f);
    EXPECT_EQ(anchor->body.vy, c.base_y + player->body.vy / 10.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, AnchorThrow,
    ::testing::Values(ThrowCase{"ForwardStanding", false, false, false, false, false, 10, 15},
                      ThrowCase{"SteepWithUp", false, true, false, false, false, 3, 20},
                      ThrowCase{"PutDownWithDownWhileStanding", false, false, true, false, false, 0, 0},
                      ThrowCase{"DownwardWithDownInTheAir", true, false, true, false, false, 10, -15},
                      ThrowCase{"ForwardWhileWalkingLeft", false, false, false, true, false, -10, 15},
                      ThrowCase{"ForwardWhileWalkingRight", true, false, false, false, true, 10, 15}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST_F(AnchorTether, AThrownAnchorFallsInTheStepItIsThrown) {
    set_key(&game.input.key_x, true);
    step(&game);
    EXPECT_FALSE(anchor->anchor.held);
    // Standing at rest the player's own speed is just the step's gravity.
    EXPECT_NEAR(anchor->body.vx, 10.0f, 1e-3f);
    // The player's -1.4715 passes on a tenth and the anchor's gravity acts in the same step: 15 -
    // 0.147 - 0.981 = 13.872.
    EXPECT_NEAR(anchor->body.vy, 15.0f - GRAVITY / 10.0f - ANCHOR_GRAVITY, 1e-3f);
}

TEST_F(AnchorTether, ALooseAnchorOnTheFloorLosesSpeedToFriction) {
    drop_anchor_at(4.0f, 1.0f);
    anchor->body.vx = 3.0f;
    step(&game);
    EXPECT_NEAR(anchor->body.vx, 0.9f, 1e-3f);
}

TEST_F(AnchorTether, HoldingTheTetherPullsTowardARestingAnchorByTwoPerStepWithoutFriction) {
    drop_anchor_at(4.0f, 1.0f);
    game.input.key_x.ended_down = true;
    for (int i = 1; i <= 4; ++i) {
        step(&game);
        // The anchor lies to the player's left, so the speeds run -2, -4, -6, -8; any friction
        // would leave less than these full sums.
        EXPECT_NEAR(player->body.vx, -2.0f * i, 1e-3f) << "step " << i;
        EXPECT_NEAR(player->body.vy, 0.0f, 1e-3f);
    }
}

TEST_F(AnchorTether, HoldingTheTetherDoesNothingWhileTheAnchorFlies) {
    drop_anchor_at(4.0f, 8.0f);
    player->body.vx = 3.0f;
    game.input.key_x.ended_down = true;
    for (int i = 0; i < 4; ++i) {
        step(&game);
        EXPECT_NEAR(player->body.vx, 3.0f, 1e-3f);
    }
    // Rules out that the speed stayed at 3 because the anchor had been picked up.
    EXPECT_FALSE(anchor->anchor.held);
}

TEST_F(AnchorTether, ReelingDragsTheAnchorInByTwoPerStepAndCarriesItOnTouch) {
    drop_anchor_at(4.0f, 1.0f);
    game.input.key_s.ended_down = true;
    for (int i = 1; i <= 3; ++i) {
        step(&game);
        EXPECT_NEAR(anchor->body.vx, 2.0f * i, 1e-3f) << "no ground friction while reeling";
    }
    // The limit of 40 steps ends the loop even if the anchor never arrives; the assertion below
    // then reports it.
    for (int i = 0; i < 40 && !anchor->anchor.held; ++i) step(&game);
    ASSERT_TRUE(anchor->anchor.held);
    EXPECT_EQ(anchor->body.x, player->body.x);
    // Centres a 0.4 tall anchor in the 0.9 tall player: its bottom sits 0.25 above the player's.
    EXPECT_EQ(anchor->body.y, player->body.y + (0.9f - 0.4f) * 0.5f);
    EXPECT_EQ(anchor->body.vx, 0.0f);
    EXPECT_EQ(anchor->body.vy, 0.0f);
}

struct PickUpCase {
    const char* name;
    bool press_x, hold_down, hold_s;
    bool picked_up;
};

class AnchorPickUp : public AnchorTether, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(AnchorPickUp, OnTouchNeedsDownWithXOrS) {
    // The anchor's box, 8.1 to 8.5, overlaps the player's, 7.6 to 8.4, so only the keys decide.
    drop_anchor_at(8.3f, 1.0f);
    if (GetParam().press_x) set_key(&game.input.key_x, true);
    game.input.key_down.ended_down = GetParam().hold_down;
    game.input.key_s.ended_down = GetParam().hold_s;
    step(&game);
    EXPECT_EQ(anchor->anchor.held, GetParam().picked_up);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnchorPickUp,
                         ::testing::Values(PickUpCase{"XAlone", true, false, false, false},
                                           PickUpCase{"DownAlone", false, true, false, false},
                                           PickUpCase{"DownAndX", true, true, false, true},
                                           PickUpCase{"S", false, false, true, true}),
                         [](const ::testing::TestParamInfo<PickUpCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
