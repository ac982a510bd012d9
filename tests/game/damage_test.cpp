// Losing hearts: the damage rule itself and the hard landing.
#include "game/damage.h"

#include <gtest/gtest.h>

#include "tests/game/player_world.h"

namespace {

// Checks what a lost heart changes and when a landing costs one. The first tests call
// damage_player directly and read hearts, invulnerability and game mode. The landing cases set the
// fall state by hand and call apply_fall_damage alone, which pins each limit separately. The drop
// cases then let whole steps build up the same state from a starting height, so the counting, the
// moving and the damage have to work together.
struct Damage : OpenFloorTest {};

TEST_F(Damage, TakesOneHeartAndGivesASecondOfInvulnerability) {
    damage_player(game.state, player);
    EXPECT_EQ(player->player.hearts, 2);
    EXPECT_EQ(player->player.invulnerable_steps, 60);
    EXPECT_EQ(game.state->mode, GameMode_Playing);
}

TEST_F(Damage, TheLastHeartEndsInTheDeadModeForThreeSeconds) {
    player->player.hearts = 1;
    damage_player(game.state, player);
    EXPECT_EQ(player->player.hearts, 0);
    EXPECT_EQ(game.state->mode, GameMode_Dead);
    EXPECT_EQ(game.state->mode_timer, 3.0f);

    // No hearts left: nothing to take, but invulnerability still restarts.
    game.state->mode_timer = 1.0f;
    // Cleared so that the 60 expected below can only come from the second call.
    player->player.invulnerable_steps = 0;
    damage_player(game.state, player);
    EXPECT_EQ(player->player.hearts, 0);
    EXPECT_EQ(player->player.invulnerable_steps, 60);
    // The timer keeps its 1.0: a player already without hearts does not restart the three seconds.
    EXPECT_EQ(game.state->mode_timer, 1.0f);
}

// The fall-damage test at the point the frame calls it: on the moved
// position, with the speed the player moved with.
struct LandingCase {
    const char* name;
    int32_t falling_steps;
    float vy;
    int32_t invulnerable_steps;
    float y;  // 1.0 stands on the floor
    bool hurts;
};

class HardLanding : public Damage, public ::testing::WithParamInterface<LandingCase> {};

// A landing hurts only if every condition holds: more than 20 falling steps, a speed beyond -19,
// no invulnerability and the floor reached. 21 steps at -19.5 cost a heart, while 20 steps at -20
// or 21 steps at -19 do not.
TEST_P(HardLanding, CostsAHeartOnlyAfterALongFastFall) {
    const LandingCase& c = GetParam();
    place_player(&game, 8.0f, c.y);
    player->player.falling_steps = c.falling_steps;
    player->player.invulnerable_steps = c.invulnerable_steps;
    player->body.vy = c.vy;
    apply_fall_damage(game.state, player);
    EXPECT_EQ(player->player.hearts, c.hurts ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, HardLanding,
                         ::testing::Values(LandingCase{"LongAndFast", 21, -19.5f, 0, 1.0f, true},
                                           LandingCase{"AtTheSpeedLimit", 21, -20.0f, 0, 1.0f, true},
                                           LandingCase{"TwentyFallingStepsOnly", 20, -20.0f, 0, 1.0f, false},
                                           LandingCase{"AtMinusNineteen", 21, -19.0f, 0, 1.0f, false},
                                           LandingCase{"AtMinusEighteen", 40, -18.0f, 0, 1.0f, false},
                                           LandingCase{"WhileInvulnerable", 40, -20.0f, 1, 1.0f, false},
                                           LandingCase{"NotYetOnTheGround", 40, -20.0f, 0, 1.05f, false}),
                         [](const ::testing::TestParamInfo<LandingCase>& info) {
                             return std::string(info.param.name);
                         });

struct DropCase {
    const char* name;
    float height;
    int32_t invulnerable_steps;
    uint16_t hearts_after;
};

class DropThroughTheFrame : public Damage, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropThroughTheFrame, LandsOnTheFloor) {
    place_player(&game, 8.0f, GetParam().height);
    // Invulnerability runs down during the fall, so it must outlast it: 100 steps less the 34 of a
    // ten-tile drop leave 66 at the landing.
    player->player.invulnerable_steps = GetParam().invulnerable_steps;
    // Far more steps than the longest drop needs, so the player has come to rest before the
    // checks.
    for (int i = 0; i < 120; ++i) step(&game);
    EXPECT_LT(player->body.y, 1.04f) << "landed";
    // Five tiles take 19 falling steps, under the 21 that hurt; ten tiles take 34 and cost one
    // heart.
    EXPECT_EQ(player->player.hearts, GetParam().hearts_after);
}

// From 5 tiles up the player falls for 19 steps, from 10 for 34.
INSTANTIATE_TEST_SUITE_P(Heights, DropThroughTheFrame,
                         ::testing::Values(DropCase{"FromFiveTiles", 5.0f, 0, 3},
                                           DropCase{"FromTenTiles", 10.0f, 0, 2},
                                           DropCase{"FromTenTilesInvulnerable", 10.0f, 100, 3}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
