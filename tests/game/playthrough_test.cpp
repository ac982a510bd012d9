// A scripted play from the title screen of the generated level: the player
// throws the anchor onto the block above the start, climbs to it on the
// tether, takes the anchor back and jumps on to the next ledge. Every frame's
// keys are listed in LEDGE_CLIMB (headless/key_script.cpp, with
// the segment numbers used below); the run must end on the same bits every
// time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "headless/key_script.h"
#include "tests/game/player_world.h"

namespace {

// Runs segments [first, last) of the climb.
void play(GameFixture* game, size_t first, size_t last) {
    play_segments(game, LEDGE_CLIMB + first, last - first);
}

TEST(Playthrough, ClimbsFromTheStartOntoTheLedgesAboveWithTheAnchor) {
    GameFixture game;
    start_from_title(&game);
    ASSERT_EQ(game.state->mode, GameMode_Playing);
    Entity* player = the_player(&game);
    Entity* anchor = the_anchor(&game);
    ASSERT_EQ(tile_at(game.state, 8, 2), TILE_WALL);
    ASSERT_EQ(tile_at(game.state, 8, 3), TILE_EMPTY);
    ASSERT_EQ(tile_at(game.state, 9, 3), TILE_WALL);
    ASSERT_EQ(tile_at(game.state, 9, 4), TILE_EMPTY);

    play(&game, 0, 7);
    EXPECT_FALSE(anchor->anchor.held);
    EXPECT_NEAR(anchor->body.y, 3.0f, 0.01f) << "the anchor rests on the block above the start";
    EXPECT_NEAR(player->body.y, 1.0f, 0.01f);

    play(&game, 7, 9);
    EXPECT_NEAR(player->body.y, 3.0f, 0.01f) << "the player stands on the block";
    EXPECT_GT(player->body.x + 0.4f, 8.0f);
    EXPECT_FALSE(anchor->anchor.held);

    play(&game, 9, 10);
    EXPECT_TRUE(anchor->anchor.held);

    play(&game, 10, LEDGE_CLIMB_SEGMENTS);
    // Standing on (9, 3), whose top is at 4, with the anchor carried.
    EXPECT_EQ(player->body.x, 0x1.2b24ap+3f);
    EXPECT_EQ(player->body.y, 0x1.0024e4p+2f);
    EXPECT_EQ(anchor->body.x, player->body.x);
    EXPECT_EQ(anchor->body.y, player->body.y + 0.25f);
    EXPECT_EQ(player->player.hearts, 3);
    EXPECT_EQ(game.state->mode, GameMode_Playing);
}

TEST(Playthrough, TwoRunsEndOnTheSameBits) {
    GameFixture first;
    start_from_title(&first);
    play(&first, 0, LEDGE_CLIMB_SEGMENTS);
    std::vector<EntityBody> bodies;
    for (uint32_t i = 0; i < first.state->entity_count; ++i) bodies.push_back(first.state->entities[i].body);
    PlayerFields first_player = the_player(&first)->player;
    const float first_time = first.state->sim_time;

    GameFixture second;
    start_from_title(&second);
    play(&second, 0, LEDGE_CLIMB_SEGMENTS);
    ASSERT_EQ(second.state->entity_count, bodies.size());
    for (uint32_t i = 0; i < second.state->entity_count; ++i) {
        EXPECT_EQ(memcmp(&second.state->entities[i].body, &bodies[i], sizeof(EntityBody)), 0) << "slot " << i;
    }
    const PlayerFields& p = the_player(&second)->player;
    EXPECT_EQ(p.hearts, first_player.hearts);
    EXPECT_EQ(p.facing, first_player.facing);
    EXPECT_EQ(p.air_steps, first_player.air_steps);
    EXPECT_EQ(p.falling_steps, first_player.falling_steps);
    EXPECT_EQ(second.state->sim_time, first_time);
}

}  // namespace
