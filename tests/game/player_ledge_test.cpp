// Grabbing a ledge while falling past a wall's top corner, hanging from it,
// and the four ways the keys end (or do not end) the hang.
#include <gtest/gtest.h>

#include <limits>

#include "tests/game/player_world.h"

namespace {

constexpr float GRAVITY_HELD = 0.98100007f;
constexpr float HANG_Y = 6.0f - 0.9f * 1.001f;  // top just below the wall's top at 6

struct PlayerLedge : ::testing::Test {
    GameFixture game;
    Entity* player = nullptr;
    void SetUp() override {
        open_floor_world(&game);
        player = the_player(&game);
    }
    // A one-tile-wide wall on rows 1..5 of the column, its top open.
    void build_wall(int32_t column) {
        for (int32_t row = 1; row <= 5; ++row) set_tile(game.state, column, row, TILE_WALL);
    }
    // From rest with the top 0.4 above the wall's top: the top crosses row 6
    // in the sixth step, about 0.1 below it.
    void fall_from_above_wall(float x) {
        place_player(&game, x, 5.5f);
        for (int i = 0; i < 10; ++i) step(&game);
    }
};

struct GrabCase {
    const char* name;
    int32_t wall_column;
    float player_x;
    bool grabs;
};

class LedgeGrab : public PlayerLedge, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(LedgeGrab, NeedsTheEdgeWithinTwoHundredthsOfTheFace) {
    build_wall(GetParam().wall_column);
    fall_from_above_wall(GetParam().player_x);
    EXPECT_EQ(player->player.hanging, GetParam().grabs);
    if (GetParam().grabs) {
        EXPECT_EQ(player->body.y, HANG_Y);
        EXPECT_EQ(player->body.x, GetParam().player_x);
        EXPECT_EQ(player->body.vy, 0.0f);
    } else {
        EXPECT_LT(player->body.y, HANG_Y - 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, LedgeGrab,
                         ::testing::Values(GrabCase{"RightEdgeOneHundredthFromTheFace", 10, 9.59f, true},
                                           GrabCase{"LeftEdgeOneHundredthFromTheFace", 5, 6.41f, true},
                                           GrabCase{"RightEdgeThreeHundredthsFromTheFace", 10, 9.57f, false},
                                           GrabCase{"LeftEdgeThreeHundredthsFromTheFace", 5, 6.43f, false}),
                         [](const ::testing::TestParamInfo<GrabCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PlayerLedge, ARisingPlayerDoesNotGrab) {
    build_wall(10);
    place_player(&game, 9.59f, 4.0f);
    the_player(&game)->body.vy = 8.0f;
    step(&game);
    step(&game);
    for (int i = 0; i < 10 && player->body.vy > 0.0f; ++i) {
        step(&game);
        EXPECT_FALSE(player->player.hanging);
    }
}

struct HangingCase {
    const char* name;
    bool z, down, left, right, x;
    bool still_hanging;
    float vy_after;  // NaN: not checked
};

class Hanging : public PlayerLedge, public ::testing::WithParamInterface<HangingCase> {};

TEST_P(Hanging, EndsWithAJumpALetGoOrTheTether) {
    build_wall(10);
    fall_from_above_wall(9.59f);
    ASSERT_TRUE(player->player.hanging);
    for (int i = 0; i < 5; ++i) step(&game);  // hangs still without input
    ASSERT_EQ(player->body.y, HANG_Y);
    capture_clear();

    const HangingCase& c = GetParam();
    if (c.z) set_key(&game.input.key_z, true);
    if (c.x) set_key(&game.input.key_x, true);
    game.input.key_down.ended_down = c.down;
    game.input.key_left.ended_down = c.left;
    game.input.key_right.ended_down = c.right;
    step(&game);

    EXPECT_EQ(player->player.hanging, c.still_hanging);
    if (c.still_hanging) {
        EXPECT_EQ(player->body.x, 9.59f);
        EXPECT_EQ(player->body.y, HANG_Y);
    }
    if (c.vy_after == c.vy_after) {
        EXPECT_NEAR(player->body.vy, c.vy_after, 1e-3f);
    }
    const bool jumped = c.z && !c.down;
    EXPECT_EQ(captured_calls().sounds_played.size(), jumped ? 1u : 0u);
}

constexpr float UNCHECKED = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Keys, Hanging,
    ::testing::Values(HangingCase{"ZJumpsUp", true, false, false, false, false, false, 10.0f},
                      // z is still held, so the lighter gravity starts the fall.
                      HangingCase{"DownAndZLetGo", true, true, false, false, false, false, -GRAVITY_HELD},
                      HangingCase{"LeftDoesNothing", false, false, true, false, false, true, 0.0f},
                      HangingCase{"RightDoesNothing", false, false, false, true, false, true, 0.0f},
                      // Released in the interaction pass, after this step's move.
                      HangingCase{"XReleasesInTheSameStep", false, false, false, false, true, false, 0.0f},
                      HangingCase{"DownAloneDoesNothing", false, true, false, false, false, true, UNCHECKED}),
    [](const ::testing::TestParamInfo<HangingCase>& info) { return std::string(info.param.name); });

}  // namespace
