// The entity store, the arena and the bounded tile lookup, on a zeroed state
// that no frame has touched.
#include "game/entity_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "game/memory_arena.h"
#include "game/tile_map.h"
#include "tests/support/game_fixture.h"

namespace {

// Walks one list from its head and checks on the way that prev mirrors next, starting from a null
// prev at the head. The index is kind - 1, so EntityKind_None must not be passed. New records go
// in at the front, so the result runs from newest to oldest.
std::vector<Entity*> kind_list(GameState* state, EntityKind kind) {
    std::vector<Entity*> list;
    Entity* previous = nullptr;
    for (Entity* e = state->kind_lists[kind - 1]; e != nullptr; e = e->next) {
        EXPECT_EQ(e->prev, previous) << "back link broken";
        previous = e;
        list.push_back(e);
    }
    return list;
}

// A push needs more room left than it asks for. With 60 of 100 bytes used, 40 are left: a request
// for 40 is refused and one for 39 is granted at offset 60. A refused push must leave used alone,
// or the next one would land elsewhere.
TEST(ArenaPush, ReservesOnlyWhenStrictlyMoreThanTheRequestIsLeft) {
    uint8_t block[100];
    MemoryArena arena{0, sizeof(block), block};
    EXPECT_EQ(arena_push(&arena, 60), block);
    EXPECT_EQ(arena.used, 60u);
    EXPECT_EQ(arena_push(&arena, 40), nullptr) << "exactly the rest does not fit";
    EXPECT_EQ(arena.used, 60u);
    EXPECT_EQ(arena_push(&arena, 39), block + 60);
    EXPECT_EQ(arena.used, 99u);
}

TEST(EntityStore, AllocatesZeroedRecordsOnTheirKindList) {
    GameFixture game;
    GameState* state = game.state;
    Entity* a = alloc_entity(state, EntityKind_Walker);
    a->body.x = 5.0f;
    Entity* b = alloc_entity(state, EntityKind_Walker);
    Entity* p = alloc_entity(state, EntityKind_HeartPickup);
    EXPECT_EQ(a, &state->entities[0]);
    EXPECT_EQ(b, &state->entities[1]);
    EXPECT_EQ(p, &state->entities[2]);
    EXPECT_EQ(state->entity_count, 3u);
    EXPECT_EQ(kind_list(state, EntityKind_Walker), (std::vector<Entity*>{b, a}));
    EXPECT_EQ(kind_list(state, EntityKind_HeartPickup), (std::vector<Entity*>{p}));

    // A reused record comes back zeroed, with only its new kind set.
    free_entity(state, a);
    Entity* again = alloc_entity(state, EntityKind_Point);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->kind, EntityKind_Point);
    EXPECT_EQ(again->point.x, 0.0f);
    EXPECT_EQ(again->next, nullptr);
}

// Freed records form a stack that is emptied before a fresh slot is taken. e[3] was freed last and
// returns first, then e[1]; with the stack empty, the fifth record comes from index 4.
TEST(EntityStore, ReusesFreedRecordsMostRecentFirstWithoutGrowing) {
    GameFixture game;
    GameState* state = game.state;
    Entity* e[4];
    for (Entity*& slot : e) slot = alloc_entity(state, EntityKind_HeartPickup);
    free_entity(state, e[1]);
    free_entity(state, e[3]);
    EXPECT_EQ(e[1]->kind, EntityKind_None);
    EXPECT_EQ(alloc_entity(state, EntityKind_Walker), e[3]);
    EXPECT_EQ(alloc_entity(state, EntityKind_Walker), e[1]);
    EXPECT_EQ(state->entity_count, 4u);
    EXPECT_EQ(state->free_entities, nullptr);
    EXPECT_EQ(alloc_entity(state, EntityKind_Walker), &state->entities[4]);
}

TEST(EntityStore, FreeingUnlinksFromAnyPlaceInTheKindList) {
    GameFixture game;
    GameState* state = game.state;
    Entity* a = alloc_entity(state, EntityKind_Walker);
    Entity* b = alloc_entity(state, EntityKind_Walker);
    Entity* c = alloc_entity(state, EntityKind_Walker);
    Entity* d = alloc_entity(state, EntityKind_Walker);  // list: d c b a

    free_entity(state, c);  // middle
    EXPECT_EQ(kind_list(state, EntityKind_Walker), (std::vector<Entity*>{d, b, a}));
    free_entity(state, d);  // head
    EXPECT_EQ(kind_list(state, EntityKind_Walker), (std::vector<Entity*>{b, a}));
    free_entity(state, a);  // tail
    EXPECT_EQ(kind_list(state, EntityKind_Walker), (std::vector<Entity*>{b}));
    // The free list is linked both ways too. a was freed last and is its head, with d behind it
    // pointing back.
    EXPECT_EQ(state->free_entities, a);
    EXPECT_EQ(a->next, d);
    EXPECT_EQ(d->prev, a);
}

// The second free must change nothing. Were the record put on the free list twice, both
// allocations below could return a; instead the second takes slot 2, because slot 1 is still in
// use.
TEST(EntityStore, FreeingARecordTwiceDoesNotHandItOutTwice) {
    GameFixture game;
    GameState* state = game.state;
    Entity* a = alloc_entity(state, EntityKind_HeartPickup);
    alloc_entity(state, EntityKind_HeartPickup);
    free_entity(state, a);
    free_entity(state, a);
    EXPECT_EQ(alloc_entity(state, EntityKind_Walker), a);
    EXPECT_EQ(alloc_entity(state, EntityKind_Walker), &state->entities[2]);
}

// Freeing rewrites next and prev for the free list but leaves next_in_bucket, so a loop along a
// bucket can still move on from a record it has just freed.
TEST(EntityStore, FreeingKeepsTheBucketLink) {
    GameFixture game;
    GameState* state = game.state;
    Entity* a = alloc_entity(state, EntityKind_Walker);
    Entity* b = alloc_entity(state, EntityKind_Walker);
    a->next_in_bucket = b;
    free_entity(state, a);
    EXPECT_EQ(a->next_in_bucket, b);
}

TEST(EntityStore, LastSlotCanBeAllocated) {
    GameFixture game;
    // Setting the count directly stands for a full store without filling it. The free list is
    // empty, so the allocation has to take the slot at the count.
    game.state->entity_count = MAX_ENTITIES - 1;
    Entity* e = alloc_entity(game.state, EntityKind_Walker);
    EXPECT_EQ(e, &game.state->entities[MAX_ENTITIES - 1]);
    EXPECT_EQ(game.state->entity_count, MAX_ENTITIES);
}

// Running out exits with code 1 instead of returning null. The death test runs the block in a
// child process, so the exit does not end the test run.
TEST(EntityStoreDeathTest, RunningOutOfRecordsEndsTheProcess) {
    GameFixture game;
    game.state->entity_count = MAX_ENTITIES;
    // The message goes to standard output; send it where the death test looks.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            alloc_entity(game.state, EntityKind_Walker);
        },
        testing::ExitedWithCode(1), "^Out of objects\n$");
}

TEST(EntityStore, PositionAndBodyDependOnTheKind) {
    Entity e{};
    e.kind = EntityKind_Point;
    EXPECT_EQ(entity_position(&e), &e.point.x);
    EXPECT_EQ(entity_body(&e), nullptr);
    for (EntityKind kind : {EntityKind_Player, EntityKind_Anchor, EntityKind_HeartPickup, EntityKind_Walker,
                            EntityKind_Camera}) {
        e.kind = kind;
        EXPECT_EQ(entity_position(&e), &e.body.x);
        // y must directly follow x, because callers get one pointer and may read both coordinates
        // through it.
        EXPECT_EQ(entity_position(&e) + 1, &e.body.y);
        EXPECT_EQ(entity_body(&e), &e.body);
    }
    // Values that name no placed record give null from both lookups, so a caller with an unchecked
    // kind has to test the result.
    for (int32_t kind : {0, 7, -1}) {
        e.kind = static_cast<EntityKind>(kind);
        EXPECT_EQ(entity_position(&e), nullptr);
        EXPECT_EQ(entity_body(&e), nullptr);
    }
}

TEST(TileAt, EverythingOutsideTheMapIsEmpty) {
    GameFixture game;
    // With a wall in every tile, a 0 below can come only from the bounds check, not from an empty
    // tile.
    for (TileChunk& chunk : game.state->tile_map.chunks)
        for (uint16_t& t : chunk.tiles) t = TILE_WALL;
    struct Case {
        int32_t column, row;
        uint16_t expected;
    };
    // Valid columns are 0 to 15 and valid rows 0 to 255. Row -15 is the tricky one: integer
    // division by 16 rounds it to chunk 0, so checking the chunk index alone would let it through.
    const Case cases[] = {
        {0, 0, 1},       {15, 255, 1},    {7, 16, 1},      {0, -1, 0},      {5, -15, 0},
        {5, -16, 0},     {5, 256, 0},     {5, 1000, 0},    {-1, 5, 0},      {16, 5, 0},
        {INT_MIN, 5, 0}, {INT_MAX, 5, 0}, {5, INT_MIN, 0}, {5, INT_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tile_at(game.state, c.column, c.row), c.expected) << c.column << ", " << c.row;
}

TEST(TileAt, ReadsTheChunkOfTheRow) {
    GameFixture game;
    // Row 35 is row 3 of chunk 2, since 2 * 16 + 3 = 35.
    game.state->tile_map.chunks[2].tiles[3 * 16 + 4] = 7;
    EXPECT_EQ(tile_at(game.state, 4, 35), 7);
    EXPECT_EQ(tile_at(game.state, 4, 34), 0);
    EXPECT_EQ(tile_at(game.state, 5, 35), 0);
}

}  // namespace
