// Bodies against the tile map: the swept-box test, the stepped move and the
// ground probe, plus the overlap and normalisation helpers.
#include "game/tile_collision.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/geometry.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// x is the middle of the box and y its bottom edge. The previous position equals the current one,
// so the body starts at rest; a test asks for a move by changing x or y afterwards, and move_body
// goes from the previous position towards the new one.
EntityBody body_at(float x, float y, float width, float height) {
    EntityBody body{};
    body.prev_x = body.x = x;
    body.prev_y = body.y = y;
    body.width = width;
    body.height = height;
    return body;
}

// An empty map with a solid floor (row 0).
class TileCollision : public testing::Test {
   protected:
    void SetUp() override {
        // Row 0 fills the heights from 0 to 1, so a body rests on the floor at y = 1.0.
        for (int32_t column = 0; column < MAP_COLUMNS; ++column) set_tile(state, column, 0, TILE_WALL);
    }
    GameFixture game;
    // Must stay declared after game, because members are initialised in the order of their
    // declaration and this one reads the fixture.
    GameState* state = game.state;
};

TEST_F(TileCollision, ABodyJustAboveTheFloorStandsWithoutTouchingIt) {
    // The gap of 0.01 is within the probe's reach: 1.01 - 0.04 = 0.97 lies below the floor's top
    // at 1.0.
    EntityBody body = body_at(8.0f, 1.01f, 0.8f, 0.9f);
    EXPECT_TRUE(region_free(state, &body, 8.0f, 1.01f, 8.0f, 1.01f));
    EXPECT_TRUE(body_stands(state, &body));
}

TEST_F(TileCollision, AnEdgeExactlyOnATileBoundaryDoesNotReachAcross) {
    EntityBody body = body_at(8.0f, 1.0f, 0.8f, 0.9f);
    EXPECT_TRUE(region_free(state, &body, 8.0f, 1.0f, 8.0f, 1.0f));
    EXPECT_FALSE(region_free(state, &body, 8.0f, 1.0f, 8.0f, 1.0f - 0.04f)) << "the probe finds the floor";
    EXPECT_TRUE(body_stands(state, &body));

    set_tile(state, 3, 5, TILE_WALL);
    EntityBody beside = body_at(2.5f, 5.0f, 1.0f, 1.0f);  // right edge exactly 3.0
    EXPECT_TRUE(region_free(state, &beside, 2.5f, 5.0f, 2.5f, 5.0f));
    // The right edge moves to 3.0001 and so enters column 3, which the wall fills from 3.0 to 4.0.
    EXPECT_FALSE(region_free(state, &beside, 2.5f, 5.0f, 2.5001f, 5.0f));
}

TEST_F(TileCollision, ABodyHighInTheAirDoesNotStand) {
    // Just out of the probe's reach: 1.05 - 0.04 = 1.01 is still above the floor.
    EntityBody body = body_at(8.0f, 1.05f, 0.8f, 0.9f);
    EXPECT_FALSE(body_stands(state, &body));
}

TEST_F(TileCollision, TheSweepCoversTheWholePathNotOnlyItsEnds) {
    // The wall fills heights 10 to 11, while the box covers 5 to 5.5 at one end and 15 to 15.5 at
    // the other. Both ends are free, yet the path between them is blocked, in either direction.
    set_tile(state, 8, 10, TILE_WALL);
    EntityBody body = body_at(8.5f, 5.0f, 0.5f, 0.5f);
    EXPECT_TRUE(region_free(state, &body, 8.5f, 5.0f, 8.5f, 5.0f));
    EXPECT_TRUE(region_free(state, &body, 8.5f, 15.0f, 8.5f, 15.0f));
    EXPECT_FALSE(region_free(state, &body, 8.5f, 5.0f, 8.5f, 15.0f));
    EXPECT_FALSE(region_free(state, &body, 8.5f, 15.0f, 8.5f, 5.0f));
}

TEST_F(TileCollision, AMoveIntoAWallStopsAtTheLastFreeFifth) {
    set_tile(state, 3, 5, TILE_WALL);
    EntityBody body = body_at(2.0f, 5.0f, 1.0f, 1.0f);
    // The candidates the horizontal search tries, at the previous height.
    EXPECT_TRUE(region_free(state, &body, 2.0f, 5.0f, 2.25f, 5.0f));
    EXPECT_TRUE(region_free(state, &body, 2.0f, 5.0f, 2.5f, 5.0f));
    EXPECT_FALSE(region_free(state, &body, 2.0f, 5.0f, 2.75f, 5.0f));

    // The step is 1.25, so a fifth is 0.25. At 2.5 the right edge touches the wall at 3.0, which
    // is still free; at 2.75 it would reach 3.25.
    body.x = 3.25f;
    move_body(state, &body);
    EXPECT_EQ(body.x, 2.5f);
    EXPECT_EQ(body.y, 5.0f);
}

TEST_F(TileCollision, AFallOntoTheFloorStopsExactlyOnIt) {
    EntityBody body = body_at(8.0f, 1.5f, 0.8f, 0.9f);
    EXPECT_TRUE(region_free(state, &body, 8.0f, 1.5f, 8.0f, 1.25f));
    EXPECT_TRUE(region_free(state, &body, 8.0f, 1.5f, 8.0f, 1.0f));
    EXPECT_FALSE(region_free(state, &body, 8.0f, 1.5f, 8.0f, 0.75f));

    // The step of -1.25 gives fifths of 0.25, and the second one ends at 1.0. The body lands
    // exactly only because the floor's top is one of the candidates.
    body.y = 0.25f;
    body.vy = -75.0f;
    move_body(state, &body);
    EXPECT_EQ(body.x, 8.0f);
    EXPECT_EQ(body.y, 1.0f);
    EXPECT_EQ(body.vy, -75.0f) << "the velocity is not the move's business";
}

// The axes are searched one after the other. The horizontal part is tried at the old height of
// 1.5, clear of the floor, and so gets all its fifths; the vertical part then stops at about 1.1,
// short of the floor and not yet standing on it.
TEST_F(TileCollision, ADiagonalMoveIntoTheFloorKeepsItsHorizontalPart) {
    EntityBody body = body_at(5.0f, 1.5f, 0.8f, 0.9f);
    body.x = 6.0f;
    body.y = 0.5f;
    move_body(state, &body);
    // Five fifths accumulated in float32 need not land on 6 exactly.
    float five_fifths = 5.0f;
    // Repeats the additions of the search, so that the comparison below can be exact.
    for (int i = 0; i < 5; ++i) five_fifths += 0.2f;
    EXPECT_EQ(body.x, five_fifths);
    EXPECT_NEAR(body.x, 6.0f, 1e-5f);
    // Candidates 1.3 and 1.1 are free, 0.9 is not: a fifth of the step short.
    EXPECT_EQ(body.y, 1.5f + -0.2f + -0.2f);
}

TEST_F(TileCollision, AMoveThatIsFreeIsKeptWhole) {
    EntityBody body = body_at(5.0f, 3.0f, 0.8f, 0.9f);
    // Neither value is a round number, so a free move that was rebuilt from fifths could show a
    // rounding error here.
    body.x = 5.37f;
    body.y = 4.11f;
    move_body(state, &body);
    EXPECT_EQ(body.x, 5.37f);
    EXPECT_EQ(body.y, 4.11f);
}

TEST_F(TileCollision, NoDisplacementLeavesTheBodyWhereItIsEvenInsideAWall) {
    EntityBody free_body = body_at(8.0f, 3.0f, 0.8f, 0.9f);
    move_body(state, &free_body);
    EXPECT_EQ(free_body.x, 8.0f);
    EXPECT_EQ(free_body.y, 3.0f);

    // The bottom at 0.5 is inside the floor row. Without a displacement the body is not pushed
    // out.
    EntityBody stuck = body_at(8.0f, 0.5f, 0.8f, 0.9f);
    move_body(state, &stuck);
    EXPECT_EQ(stuck.x, 8.0f);
    EXPECT_EQ(stuck.y, 0.5f);
}

TEST_F(TileCollision, ABodyAlreadyInAWallCannotMoveOnEitherAxis) {
    EntityBody stuck = body_at(8.0f, 0.5f, 0.8f, 0.9f);
    // The target at height 2.0 is clear of the floor, but every sweep includes the starting box,
    // which is in the wall, so no candidate is free and both axes keep their previous values.
    stuck.x = 9.0f;
    stuck.y = 2.0f;
    move_body(state, &stuck);
    EXPECT_EQ(stuck.x, 8.0f);
    EXPECT_EQ(stuck.y, 0.5f);
}

TEST_F(TileCollision, BoxesOutsideTheMapAreFreeAndFlungBoxesAreHandled) {
    // With every tile solid, a box can be free only because it touches no tile of the map.
    for (TileChunk& chunk : state->tile_map.chunks)
        for (uint16_t& t : chunk.tiles) t = TILE_WALL;
    // Only the size of this body counts; the position comes from the arguments.
    EntityBody body = body_at(0.0f, 0.0f, 0.8f, 0.9f);
    struct Case {
        float x0, y0, x1, y1;
        bool free;
    };
    // Converting a float that does not fit to an integer is undefined in C++, so huge, infinite
    // and NaN coordinates need handling before they become tile indexes. In the last case the box
    // starts below the map, but its top at -0.5 + 0.9 = 0.4 reaches row 0.
    const Case cases[] = {
        {-5.0f, 10.0f, -5.0f, 10.0f, true},
        {30.0f, 10.0f, 30.0f, 10.0f, true},
        {8.0f, -10.0f, 8.0f, -10.0f, true},
        {8.0f, 300.0f, 8.0f, 300.0f, true},
        {1e30f, 5.0f, 1e30f, 5.0f, true},
        {-1e30f, -1e30f, -1e30f, -1e30f, true},
        {kInf, 5.0f, kInf, 5.0f, true},
        {8.0f, -kInf, 8.0f, -kInf, true},
        {kNaN, kNaN, kNaN, kNaN, true},
        {8.0f, 1e30f, 8.0f, 1e30f, true},
        // A sweep across the whole map from far outside still meets the walls.
        {-1e30f, 5.0f, 1e30f, 5.0f, false},
        {8.0f, -1e30f, 8.0f, 1e30f, false},
        {-kInf, 100.0f, kInf, 100.0f, false},
        {8.0f, -0.5f, 8.0f, -0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(region_free(state, &body, c.x0, c.y0, c.x1, c.y1), c.free)
            << c.x0 << ", " << c.y0 << " -> " << c.x1 << ", " << c.y1;
}

TEST_F(TileCollision, AFlungBodyIsStillStoppedByTheBorderWall) {
    for (int32_t row = 0; row < MAP_ROWS; ++row) set_tile(state, 15, row, TILE_WALL);
    EntityBody body = body_at(8.0f, 3.0f, 0.8f, 0.9f);
    // Even the first fifth, 2e29, sweeps across column 15, so the body does not move at all.
    body.x = 1e30f;
    move_body(state, &body);
    EXPECT_EQ(body.x, 8.0f);
    EXPECT_EQ(body.y, 3.0f);

    // A NaN position has no place in the map and reads as free space; what
    // matters is that the arithmetic stays defined (the sanitizer build).
    body.y = kNaN;
    move_body(state, &body);
    EXPECT_FALSE(body_stands(state, &body));
}

TEST(BoxesOverlap, TouchingIsNotOverlapping) {
    EntityBody a = body_at(2.0f, 2.0f, 1.0f, 1.0f);
    struct Case {
        float x, y;
        bool overlap;
    };
    // The fixed box covers 1.5 to 2.5 across and 2 to 3 in height. At x = 2.9 the other begins at
    // 2.4 and overlaps; at 3.0 it begins at 2.5 and only touches.
    const Case cases[] = {
        {2.0f, 2.0f, true},   {2.9f, 2.0f, true},  {3.0f, 2.0f, false}, {1.0f, 2.0f, false},
        {2.0f, 2.9f, true},   {2.0f, 3.0f, false}, {2.0f, 1.0f, false}, {2.0f, 1.1f, true},
        {2.99f, 2.99f, true}, {kNaN, 2.0f, false},
    };
    for (const Case& c : cases) {
        EntityBody b = body_at(c.x, c.y, 1.0f, 1.0f);
        EXPECT_EQ(boxes_overlap(&a, &b), c.overlap) << c.x << ", " << c.y;
        // The answer must not depend on which body is passed first.
        EXPECT_EQ(boxes_overlap(&b, &a), c.overlap) << c.x << ", " << c.y;
    }
}

TEST(NormalizeOrZero, UnitLengthOrNothing) {
    Vec2 zero = normalize_or_zero(0.0f, 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    // The length is 5, so the parts become 3 / 5 and 4 / 5.
    Vec2 v = normalize_or_zero(3.0f, 4.0f);
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.8f);
    Vec2 left = normalize_or_zero(-0.5f, 0.0f);
    EXPECT_EQ(left.x, -1.0f);
    EXPECT_EQ(left.y, 0.0f);
    // One NaN part clears both, so it cannot spread into whatever uses the direction.
    Vec2 broken = normalize_or_zero(kNaN, 1.0f);
    EXPECT_EQ(broken.x, 0.0f);
    EXPECT_EQ(broken.y, 0.0f);
}

}  // namespace
