// What touching does: walkers hurt and knock the player back, pickups heal,
// and the anchor beats walkers in three hits.
#include <gtest/gtest.h>

#include <string>

#include "game/anchor.h"
#include "game/spatial_index.h"
#include "game/walker.h"
#include "tests/game/player_world.h"

namespace {

// Places walkers, pickups and the anchor so that their boxes overlap by known amounts, then checks
// hearts, hit points, velocities and sounds. The first tests run whole steps, in which the
// player's and the carried anchor's contacts can both act. The AnchorHits tests instead build a
// spatial index and call anchor_interact directly, with walker_control counting down the walker's
// recovery between hits. A counted hit prints its direction, so captured standard output tells
// whether one happened.
struct Contacts : OpenFloorTest {};

// The walker at 8.9 reaches 0.1 into the player's box but not the carried
// anchor's, so only the walker's own contact acts.
TEST_F(Contacts, AWalkerHurtsKnocksBackAndCannotHurtAgainForSixtySteps) {
    Entity* walker = add_walker(&game, 8.9f, 1.0f);
    step(&game);
    EXPECT_EQ(player->player.hearts, 2);
    EXPECT_EQ(player->player.invulnerable_steps, 60);
    // Both bottoms are at y 1, so the direction is purely horizontal and the whole knockback speed
    // of 20 goes to the left.
    EXPECT_FLOAT_EQ(player->body.vx, -20.0f);
    EXPECT_EQ(player->body.vy, 0.0f);
    EXPECT_EQ(walker->walker.hit_points, 3);

    for (int hurt = 2; hurt <= 3; ++hurt) {
        for (int k = 1; k <= 60; ++k) {
            // Without this the knockback would carry the player out of reach and no further hurt
            // would follow.
            place_player(&game, 8.0f, 1.0f);  // back into the walker every step
            step(&game);
            // The counter drops before contacts are checked, so the 60th step already hurts again.
            // For hurt 2, hearts stay at 4 - 2 = 2 through step 59 and become 3 - 2 = 1 at step
            // 60.
            ASSERT_EQ(player->player.hearts, k < 60 ? 4 - hurt : 3 - hurt)
                << "hurt " << hurt << " step " << k;
        }
    }
    EXPECT_EQ(game.state->mode, GameMode_Dead);
    // The step that takes the last heart does not yet count the timer down.
    EXPECT_EQ(game.state->mode_timer, 3.0f);
}

TEST_F(Contacts, KnockbackPointsAwayFromTheWalkersBottomCentre) {
    add_walker(&game, 8.0f, 0.4f);  // straight below the player's feet
    step(&game);
    EXPECT_EQ(player->body.vx, 0.0f);
    // The walker's bottom centre is (8, 0.4) and the player's is (8, 1), so the direction is (0,
    // 1) and the speed is 20 straight up.
    EXPECT_FLOAT_EQ(player->body.vy, 20.0f);
}

TEST_F(Contacts, TwoWalkersInOneStepCostOneHeart) {
    add_walker(&game, 8.9f, 1.0f);
    add_walker(&game, 7.1f, 1.0f);
    step(&game);
    // The first contact starts the invulnerability, which already covers the second walker in the
    // same step.
    EXPECT_EQ(player->player.hearts, 2);
}

TEST_F(Contacts, TouchingAWalkerWhileCarryingHitsItWithTheAnchor) {
    Entity* walker = add_walker(&game, 8.5f, 1.0f);
    testing::internal::CaptureStdout();
    step(&game);
    // From the walker's bottom centre (8.5, 1) to the anchor at (8, 1.25).
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-0.89, 0.45\n");
    EXPECT_EQ(walker->walker.hit_points, 2);
    EXPECT_EQ(walker->walker.hurt_steps, 60);
    // The anchor's hit does not shield the player: the same walker still costs a heart in this
    // step.
    EXPECT_EQ(player->player.hearts, 2);
    step(&game);
    EXPECT_TRUE(anchor->anchor.held);
    // Being held wins over the rebound a hit gives the anchor.
    EXPECT_EQ(anchor->body.x, player->body.x);  // back at the player's centre
}

struct PickupCase {
    const char* name;
    uint16_t hearts;
    int pickups;
    uint16_t hearts_after;
    int pickups_left;
};

class HeartPickup : public Contacts, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(HeartPickup, HealsOnlyBelowTheMaximum) {
    const PickupCase& c = GetParam();
    player->player.hearts = c.hearts;
    // Pickups lie 0.1 apart, so the player touches all of them in the one step.
    for (int i = 0; i < c.pickups; ++i) add_pickup(&game, 8.0f + 0.1f * static_cast<float>(i), 1.0f);
    capture_clear();
    step(&game);
    EXPECT_EQ(player->player.hearts, c.hearts_after);
    // Hearts are checked again for each pickup: at 9 of 10 the first fills the row and the second
    // stays in the world.
    EXPECT_EQ(count_entities(game.state, EntityKind_HeartPickup), c.pickups_left);
    const int taken = c.pickups - c.pickups_left;
    ASSERT_EQ(captured_calls().sounds_played.size(), static_cast<size_t>(taken));
    for (const SoundClip* clip : captured_calls().sounds_played)
        EXPECT_EQ(clip, &game.state->sound_pickup_heart);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeartPickup,
                         ::testing::Values(PickupCase{"FullHeartsLeaveItAlone", 10, 1, 10, 1},
                                           PickupCase{"NineOfTenTakesIt", 9, 1, 10, 0},
                                           PickupCase{"TwoAtOnceBothTaken", 8, 2, 10, 0},
                                           PickupCase{"TwoAtOnceWithRoomForOne", 9, 2, 10, 1}),
                         [](const ::testing::TestParamInfo<PickupCase>& info) {
                             return std::string(info.param.name);
                         });

// Anchor hits through the anchor's interaction pass on a frame's index.
struct AnchorHits : Contacts {
    Entity* walker = nullptr;
    SpatialIndex index;
    void SetUp() override {
        // The base set-up has to come first, since it provides the game and the anchor used below.
        Contacts::SetUp();
        walker = add_walker(&game, 5.0f, 1.0f);
        anchor->anchor.held = false;
    }
    // Offsets are measured from the walker's bottom centre. Returns the printed direction, or an
    // empty string when no hit counted.
    std::string hit_from(float dx, float dy) {
        place(anchor, walker->body.x + dx, walker->body.y + dy);
        // Built after the anchor is placed, so the index matches the positions anchor_interact
        // works on.
        build_spatial_index(&index, game.state);
        testing::internal::CaptureStdout();
        anchor_interact(game.state, anchor, &index);
        return testing::internal::GetCapturedStdout();
    }
    void recover(int steps) {
        // Each call takes one step off the walker's recovery without running the rest of the
        // frame.
        for (int i = 0; i < steps; ++i) walker_control(walker);
    }
};

TEST_F(AnchorHits, AHitPrintsItsDirectionReboundsAndCostsAHitPoint) {
    EXPECT_EQ(hit_from(0.6f, 0.8f), "0.60, 0.80\n");
    // The offset (0.6, 0.8) has length 1, so it is its own direction, and the rebound is ten times
    // that.
    EXPECT_FLOAT_EQ(anchor->body.vx, 6.0f);
    EXPECT_FLOAT_EQ(anchor->body.vy, 8.0f);
    EXPECT_EQ(walker->walker.hit_points, 2);
    EXPECT_EQ(walker->walker.hurt_steps, 60);
}

TEST_F(AnchorHits, AtTheExactBottomCentreTheDirectionIsZeroAndTheHitStillCounts) {
    anchor->body.vx = 4.0f;
    EXPECT_EQ(hit_from(0.0f, 0.0f), "0.00, 0.00\n");
    // The hit replaces the earlier speed of 4 and does not add to it; a zero offset gives zero,
    // not a division by zero.
    EXPECT_EQ(anchor->body.vx, 0.0f);
    EXPECT_EQ(anchor->body.vy, 0.0f);
    EXPECT_EQ(walker->walker.hit_points, 2);
}

TEST_F(AnchorHits, AWalkerRecoversForSixtyStepsAndTheThirdCountedHitFreesIt) {
    EXPECT_NE(hit_from(0.6f, 0.8f), "");
    EXPECT_EQ(hit_from(0.6f, 0.8f), "") << "still recovering";
    recover(59);
    EXPECT_EQ(hit_from(0.6f, 0.8f), "") << "one step of recovery left";
    recover(1);
    EXPECT_EQ(hit_from(-0.6f, 0.8f), "-0.60, 0.80\n");
    EXPECT_EQ(walker->walker.hit_points, 1);
    recover(60);
    EXPECT_EQ(hit_from(0.6f, 0.8f), "0.60, 0.80\n");
    EXPECT_EQ(walker->kind, EntityKind_None);
    EXPECT_EQ(count_entities(game.state, EntityKind_Walker), 0);
    // The freed record stays in this frame's chain, and nothing acts on it.
    walker->walker.hurt_steps = 0;
    // With hurt_steps cleared, recovery cannot be the reason for the empty result.
    EXPECT_EQ(hit_from(0.6f, 0.8f), "");
}

TEST_F(AnchorHits, AnAnchorThatOnlyTouchesDoesNotHit) {
    // Anchor box 5.6 .. 6.0 against the walker's 4.4 .. 5.6: edges meet.
    EXPECT_EQ(hit_from(0.8f, 0.0f), "");
    EXPECT_EQ(walker->walker.hit_points, 3);
}

}  // namespace
