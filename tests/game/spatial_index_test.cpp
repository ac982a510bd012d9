// The per-frame spatial index: bucket arithmetic with its clamps, and the
// chains it builds.
#include "game/spatial_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/entity_store.h"
#include "tests/support/game_fixture.h"

namespace {

// NaN compares false with every number, itself included, so a clamp made only of comparisons can
// let it through; the tables below therefore test it apart from the infinities.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SpatialIndex, BucketOfClampsToTheMap) {
    struct Case {
        float y;
        int32_t bucket;
    };
    // A bucket covers four units of height: 3.99 is still in 0, 4.0 opens 1 and 8.0 opens 2.
    // Negative heights and NaN go to 0, heights past the top to 63.
    const Case cases[] = {
        {-0.5f, 0}, {-7.0f, 0}, {255.9f, 63}, {1000.0f, 63}, {8.0f, 2},   {3.99f, 0}, {4.0f, 1},
        {kNaN, 0},  {kInf, 63}, {-kInf, 0},   {1e30f, 63},   {-1e30f, 0}, {-3.9f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(bucket_of(c.y), c.bucket) << c.y;
}

TEST(SpatialIndex, NeighbourhoodStaysInsideTheBuckets) {
    struct Case {
        float y;
        int32_t center;
    };
    // The center is kept one bucket away from either end, so center - 1 and center + 1 stay valid
    // indexes: 255.0 lies in bucket 63 but gives 62, and 0.0 gives 1.
    const Case cases[] = {{0.0f, 1}, {255.0f, 62}, {100.0f, 25}, {kNaN, 1}, {kInf, 62}, {-1e30f, 1}};
    for (const Case& c : cases) EXPECT_EQ(neighbourhood_center(c.y), c.center) << c.y;
}

std::vector<Entity*> chain(const SpatialIndex& index, int32_t bucket) {
    std::vector<Entity*> out;
    for (Entity* e = index.heads[bucket]; e != nullptr; e = e->next_in_bucket) out.push_back(e);
    return out;
}

TEST(SpatialIndex, ChainsListLiveEntitiesInDescendingSlotOrder) {
    GameFixture game;
    GameState* state = game.state;
    Entity* low = alloc_entity(state, EntityKind_Walker);
    low->body.y = 1.0f;
    Entity* high = alloc_entity(state, EntityKind_Walker);
    high->body.y = 9.0f;
    Entity* point = alloc_entity(state, EntityKind_Point);
    point->point.y = 2.5f;
    Entity* gone = alloc_entity(state, EntityKind_HeartPickup);
    gone->body.y = 1.5f;
    Entity* flung = alloc_entity(state, EntityKind_Player);
    flung->body.y = kNaN;
    // Freed only after flung was allocated, so that flung cannot take over this slot and change
    // the expected order.
    free_entity(state, gone);

    SpatialIndex index;
    // A head that the build fails to overwrite stays non-null and is caught below.
    for (Entity*& head : index.heads) head = reinterpret_cast<Entity*>(1);  // stale garbage
    build_spatial_index(&index, state);
    EXPECT_EQ(chain(index, 0), (std::vector<Entity*>{flung, point, low}));
    EXPECT_EQ(chain(index, 2), (std::vector<Entity*>{high}));
    for (int32_t b = 0; b < SPATIAL_BUCKET_COUNT; ++b)
        if (b != 0 && b != 2) {
            EXPECT_EQ(index.heads[b], nullptr) << b;
        }
}

}  // namespace
