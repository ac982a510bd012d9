// The generated level: its fixed random streams, its tiles and the pickups and
// walkers it places.
#include "game/level_generation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/geometry.h"
#include "game/random_stream.h"
#include "game/tile_collision.h"
#include "tests/support/game_fixture.h"

namespace {

// Any non-zero tile counts as solid, and the whole map is scanned, so the total acts as a cheap
// fingerprint of the layout: one tile opened or filled changes it.
int count_solid(GameState* state) {
    int solid = 0;
    for (int32_t row = 0; row < MAP_ROWS; ++row)
        for (int32_t column = 0; column < MAP_COLUMNS; ++column) solid += tile_at(state, column, row) != 0;
    return solid;
}

// Each call advances the state inside the stream, so these five values only match when drawn in
// this order from a state of zero.
TEST(RandomStream, TheTileSeedGivesTheKnownValues) {
    RandomStream stream = {0};
    const int32_t expected[] = {38, 7719, 21238, 2437, 8855};
    for (int32_t value : expected) EXPECT_EQ(next_random(&stream), value);
}

class LevelGeneration : public testing::Test {
   protected:
    // Each test gets its own fixture and a freshly generated level. The chunk-count tests further
    // down generate without this setup because they vary the last argument.
    void SetUp() override { generate_level(game.state, &game.state->tile_map, 16); }
    GameFixture game;
};

// Pins exact results, so any change to the order or number of random draws is likely to show here.
// The 12 pickups and 38 walkers add up to the entity count of 50, which proves that nothing else
// was placed. The size checks are assertions because the code below indexes the first element of
// each list.
TEST_F(LevelGeneration, BuildsTheKnownLevel) {
    GameState* state = game.state;
    EXPECT_EQ(count_solid(state), 966);
    std::vector<Entity*> pickups = find_entities(state, EntityKind_HeartPickup);
    std::vector<Entity*> walkers = find_entities(state, EntityKind_Walker);
    ASSERT_EQ(pickups.size(), 12u);
    ASSERT_EQ(walkers.size(), 38u);
    EXPECT_EQ(state->entity_count, 50u);

    const EntityBody& pickup = pickups[0]->body;
    EXPECT_EQ(pickup.x, 13.5f);
    EXPECT_EQ(pickup.y, 1.0f);
    // Previous and current positions must start equal, or the entity would seem to have moved
    // before its first step.
    EXPECT_EQ(pickup.prev_x, 13.5f);
    EXPECT_EQ(pickup.prev_y, 1.0f);
    EXPECT_EQ(pickup.width, 0.4f);
    EXPECT_EQ(pickup.height, 0.4f);

    const Entity* walker = walkers[0];
    EXPECT_EQ(walker->body.x, 8.0f);
    EXPECT_EQ(walker->body.y, 23.0f);
    EXPECT_EQ(walker->body.prev_y, 23.0f);
    EXPECT_EQ(walker->body.width, 1.2f);
    EXPECT_EQ(walker->walker.hit_points, 3);
    EXPECT_EQ(walker->walker.hurt_steps, 0);

    // The chunks form one vertical stack: the horizontal index stays 0 and the vertical one equals
    // the array index.
    for (int32_t d = 0; d < TILE_CHUNK_COUNT; ++d) {
        EXPECT_EQ(state->tile_map.chunks[d].chunk_x, 0);
        EXPECT_EQ(state->tile_map.chunks[d].chunk_y, d);
    }
}

TEST_F(LevelGeneration, WallsEncloseTheShaftAndTheStripAboveTheFloorIsOpen) {
    GameState* state = game.state;
    for (int32_t row = 0; row < MAP_ROWS; ++row) {
        EXPECT_EQ(tile_at(state, 0, row), 1) << row;
        EXPECT_EQ(tile_at(state, 15, row), 1) << row;
    }
    for (int32_t column = 0; column < MAP_COLUMNS; ++column)
        EXPECT_EQ(tile_at(state, column, 0), 1) << column;
    for (int32_t column = 1; column <= 14; ++column) EXPECT_EQ(tile_at(state, column, 1), 0) << column;
}

TEST_F(LevelGeneration, EveryPickupSitsOnAWallAndEveryWalkerInAPocket) {
    GameState* state = game.state;
    for (Entity* p : find_entities(state, EntityKind_HeartPickup)) {
        // The cast drops the fraction, which picks the containing tile for non-negative positions.
        // A pickup at (13.5, 1.0) gives column 13, row 1, so its support is the tile at row 0.
        int32_t column = static_cast<int32_t>(p->body.x), row = static_cast<int32_t>(p->body.y);
        EXPECT_EQ(tile_at(state, column, row), 0);
        EXPECT_EQ(tile_at(state, column, row - 1), 1);
    }
    for (Entity* w : find_entities(state, EntityKind_Walker)) {
        EXPECT_TRUE(region_free(state, &w->body, w->body.x, w->body.y, w->body.x, w->body.y));
        EXPECT_TRUE(body_stands(state, &w->body));
    }
}

// Both walkers are 1.2 wide and stand only 1 apart, at x 3 and 4, so their boxes share 0.2.
// Placement therefore does not keep walkers clear of each other. Whole-number positions are exact
// in float, which makes the equality tests reliable.
TEST_F(LevelGeneration, WalkersCanStandSideBySideAndOverlap) {
    Entity* left = nullptr;
    Entity* right = nullptr;
    for (Entity* w : find_entities(game.state, EntityKind_Walker)) {
        if (w->body.y != 55.0f) continue;
        if (w->body.x == 3.0f) left = w;
        if (w->body.x == 4.0f) right = w;
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(boxes_overlap(&left->body, &right->body));
}

TEST_F(LevelGeneration, AgainWithoutRestartKeepsTheTilesAndDoublesTheEntities) {
    GameState* state = game.state;
    TileMap before;
    memcpy(&before, &state->tile_map, sizeof(before));
    // Read before the second run, because it marks where the new entities begin: with 50 from the
    // first run, entity 0 pairs with 50 and entity 49 with 99.
    uint32_t first_count = state->entity_count;

    generate_level(state, &state->tile_map, 16);
    EXPECT_EQ(memcmp(&before, &state->tile_map, sizeof(before)), 0);
    EXPECT_EQ(count_entities(state, EntityKind_HeartPickup), 24);
    EXPECT_EQ(count_entities(state, EntityKind_Walker), 76);
    for (uint32_t i = 0; i < first_count; ++i) {
        const Entity& a = state->entities[i];
        const Entity& b = state->entities[first_count + i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.body.x, b.body.x);
        EXPECT_EQ(a.body.y, b.body.y);
    }
}

// The map is filled with walls first so that the opened strip stands out. Row 1 loses columns 1 to
// 14 while its two ends and the sampled tile above it stay solid.
TEST(LevelGenerationChunkCount, OnlyOpensTheStripWhenNoChunkIsAsked) {
    GameFixture game;
    GameState* state = game.state;
    for (TileChunk& chunk : state->tile_map.chunks)
        for (uint16_t& t : chunk.tiles) t = TILE_WALL;
    generate_level(state, &state->tile_map, 0);
    EXPECT_EQ(state->entity_count, 0u);
    EXPECT_EQ(tile_at(state, 0, 1), 1);
    for (int32_t column = 1; column <= 14; ++column) EXPECT_EQ(tile_at(state, column, 1), 0);
    EXPECT_EQ(tile_at(state, 15, 1), 1);
    EXPECT_EQ(tile_at(state, 5, 2), 1);
}

// Asking for 40 chunks must match 16 byte for byte in the tiles and also in the entity count, so
// the surplus chunks add no entities either.
TEST(LevelGenerationChunkCount, MoreChunksThanTheMapHoldsBuildTheWholeMapOnly) {
    GameFixture reference;
    generate_level(reference.state, &reference.state->tile_map, 16);
    GameFixture game;
    generate_level(game.state, &game.state->tile_map, 40);
    EXPECT_EQ(memcmp(&reference.state->tile_map, &game.state->tile_map, sizeof(TileMap)), 0);
    EXPECT_EQ(game.state->entity_count, reference.state->entity_count);
}

}  // namespace
