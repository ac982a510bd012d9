// The saved world: a world survives its bytes exactly (the state hash says
// so), later layouts read earlier saves by field name, and a damaged save is
// refused with its reason before anything of the running world changes.
#include "game/world_data/world_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/entity_store.h"
#include "game/world_data/record_fields.h"
#include "game/world_data/saved_world.h"
#include "game/world_data/state_hash.h"
#include "tests/game/player_world.h"

namespace {

// Saving takes two calls: with a null buffer the function returns the size needed, and with a
// buffer of that size it writes the bytes. Both calls must report the same size, so the world may
// not change between them.
std::vector<uint8_t> save_of(GameFixture* game) {
    const size_t size = game_save_world(game->memory, GAME_MEMORY_SIZE, nullptr, 0);
    std::vector<uint8_t> bytes(size);
    EXPECT_EQ(game_save_world(game->memory, GAME_MEMORY_SIZE, bytes.data(), bytes.size()), size);
    return bytes;
}

// A second zeroed block, as a new process would have.
struct OtherBlock {
    // GameMemory and GameState are two views of the same address, and block is declared first
    // because the other two members are initialised from it. The destructor frees the block, so an
    // OtherBlock is handed on by pointer; a copy would free it twice.
    uint8_t* block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    GameMemory* memory = reinterpret_cast<GameMemory*>(block);
    GameState* state = reinterpret_cast<GameState*>(block);
    ~OtherBlock() { free(block); }
};

// Loads into the other block with the services of the fixture. The text starts empty, so after a
// load that writes no message the reason is empty too, and an old reason does not linger.
bool load(GameFixture* game, OtherBlock* into, const std::vector<uint8_t>& bytes, std::string* reason,
          bool at_title = false) {
    char text[200] = "";
    const bool ok = game_load_world(into->memory, GAME_MEMORY_SIZE, bytes.data(), bytes.size(),
                                    &game->services, at_title, text, sizeof text);
    *reason = text;
    return ok;
}

// ---- Round trip -----------------------------------------------------------

struct WorldCase {
    // The name becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the others.
    const char* name;
    std::function<void(GameFixture*)> make;
};

void title_only(GameFixture* game) {
    run_frame(game, 0.0);
}

// The throw and the jump go in on separate steps, with x released between them. z is still down
// when the world is saved. The assertions at the end check that the anchor is loose and moving and
// the player is off the floor, because a world at rest would pass the round trip without testing
// this.
void mid_jump_anchor_in_flight(GameFixture* game) {
    open_floor_world(game);
    set_key(&game->input.key_x, true);  // throw
    step(game);
    set_key(&game->input.key_x, false);
    set_key(&game->input.key_z, true);  // and jump
    step(game);
    for (int i = 0; i < 5; ++i) step(game);
    ASSERT_FALSE(the_anchor(game)->anchor.held);
    ASSERT_NE(the_anchor(game)->body.vy, 0.0f);
    ASSERT_GT(the_player(game)->body.y, 1.0f);
}

// With one heart left, a single hit from the walker is enough to end the game, and up to three
// steps are allowed for it. The long frame then uses up part of the countdown, and the last check
// makes sure some of it remains to be saved.
void death_countdown(GameFixture* game) {
    open_floor_world(game);
    the_player(game)->player.hearts = 1;
    Entity* walker = add_walker(game, 8.0f, 1.0f);
    (void)walker;
    for (int i = 0; i < 3 && game->state->mode != GameMode_Dead; ++i) step(game);
    ASSERT_EQ(game->state->mode, GameMode_Dead);
    run_frame(game, 1.25);
    ASSERT_GT(game->state->mode_timer, 0.0f);
}

// 30,000 records of every kind, some freed again so the free list is long.
void store_of_30000(GameFixture* game) {
    start_playing(game);
    const EntityKind kinds[] = {EntityKind_Walker, EntityKind_HeartPickup, EntityKind_Point};
    for (uint32_t i = game->state->entity_count; i < 30000; ++i) {
        // Kinds take turns by i % 3 and positions repeat: i = 1000 gives kinds[1], x = 8 and y =
        // 0.
        Entity* e = alloc_entity(game->state, kinds[i % 3]);
        float* at = entity_position(e);
        at[0] = static_cast<float>(i % 16);
        at[1] = static_cast<float>(i % 250);
        if (e->kind == EntityKind_Walker) e->walker.hit_points = 3;
    }
    // This frees slots 100, 107, 114 and so on, 4272 in total. As 7 is not a multiple of 3, the
    // freed slots are spread over the three kinds.
    for (uint32_t i = 100; i < 30000; i += 7) free_entity(game->state, &game->state->entities[i]);
    // Freeing does not lower entity_count, which counts slots handed out so far. The exact 30000
    // also shows that each allocation in the loop took a new slot.
    ASSERT_EQ(game->state->entity_count, 30000u);
    step(game);
}

class RoundTrip : public ::testing::TestWithParam<WorldCase> {};

// The loaded world must match twice: right after loading, and after both worlds have run the same
// 90 frames. The second check finds links that hash alike but lead play astray.
TEST_P(RoundTrip, GivesTheSameStateHashAndPlaysOnTheSame) {
    GameFixture game;
    GetParam().make(&game);
    // An ASSERT inside make returns from make alone, so the test has to ask for the failure itself
    // before it saves a half-built world.
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> bytes = save_of(&game);
    OtherBlock other;
    std::string reason;
    ASSERT_TRUE(load(&game, &other, bytes, &reason)) << reason;
    EXPECT_EQ(hash_game_state(other.state), hash_game_state(game.state));

    // Both worlds go on alike: the links point into their own stores.
    GameInput input = game.input;
    // Ninety frames of 1/60 s are 1.5 seconds of play. The loaded world gets a fresh copy of the
    // saved input each time, so nothing the update writes into it carries over to the next frame.
    for (int i = 0; i < 90; ++i) {
        GameInput copy = input;
        run_frame(&game, 1.0 / 60.0);
        game_update_and_render(other.memory, GAME_MEMORY_SIZE, 1.0 / 60.0, &copy, &game.services);
    }
    EXPECT_EQ(hash_game_state(other.state), hash_game_state(game.state));
    // The arena base has to be the new block's own address; one carried over from the saved world
    // would point into the first block.
    EXPECT_EQ(other.state->arena.base, other.block);
}

INSTANTIATE_TEST_SUITE_P(Worlds, RoundTrip,
                         ::testing::Values(WorldCase{"Title", title_only},
                                           WorldCase{"MidJumpAnchorInFlight", mid_jump_anchor_in_flight},
                                           WorldCase{"DeathCountdown", death_countdown},
                                           WorldCase{"StoreOf30000", store_of_30000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedWorld, TheSameWorldGivesTheSameBytesAndNoAddresses) {
    GameFixture game;
    start_playing(&game);
    const std::vector<uint8_t> first = save_of(&game);
    OtherBlock other;
    std::string reason;
    // Saving, loading into a second block and saving again must give identical bytes. An address
    // written anywhere in the save would differ between the two blocks.
    ASSERT_TRUE(load(&game, &other, first, &reason)) << reason;
    const size_t size = game_save_world(other.memory, GAME_MEMORY_SIZE, nullptr, 0);
    std::vector<uint8_t> second(size);
    game_save_world(other.memory, GAME_MEMORY_SIZE, second.data(), size);
    EXPECT_EQ(first, second) << "another block, the same bytes";
    // The save opens with four magic bytes and the format version 1 as a little-endian 32-bit
    // number. memcmp with a length is needed because the literal contains zero bytes.
    EXPECT_EQ(memcmp(first.data(), "QSAV\1\0\0\0", 8), 0);
}

// Size 0 is the answer for a block in which no world has been set up, so a caller can tell it from
// a real save.
TEST(SavedWorld, AFreshBlockHasNothingToSave) {
    OtherBlock fresh;
    EXPECT_EQ(game_save_world(fresh.memory, GAME_MEMORY_SIZE, nullptr, 0), 0u);
}

// ---- On the title ----------------------------------------------------------

TEST(SavedWorld, AtTheTitleZContinuesWherePlayStopped) {
    GameFixture game;
    open_floor_world(&game);
    // The position and the two hearts differ from those of a new game, which has three, so the
    // checks below can tell a continued world from a rebuilt one.
    place_player(&game, 5.5f, 1.0f);
    the_player(&game)->player.hearts = 2;
    step(&game);
    OtherBlock other;
    std::string reason;
    ASSERT_TRUE(load(&game, &other, save_of(&game), &reason, true)) << reason;
    EXPECT_EQ(other.state->mode, GameMode_Title);
    // The first frame has no key down and must stay on the title with the saved position intact.
    // Only then does z go down, with one transition, as a fresh press.
    GameInput input{};
    game_update_and_render(other.memory, GAME_MEMORY_SIZE, 1.0 / 60.0, &input, &game.services);
    EXPECT_EQ(other.state->mode, GameMode_Title);
    EXPECT_FLOAT_EQ(other.state->entities[0].body.x, 5.5f) << "the title does not rebuild the world";
    input.key_z = ButtonState{true, 1};
    game_update_and_render(other.memory, GAME_MEMORY_SIZE, 1.0 / 60.0, &input, &game.services);
    EXPECT_EQ(other.state->mode, GameMode_Playing);
    EXPECT_EQ(other.state->entities[0].player.hearts, 2);
    // The tolerance leaves room for movement in the frame that goes from the title into play.
    EXPECT_NEAR(other.state->entities[0].body.x, 5.5f, 0.1f);
}

// Continuing this world would put the player back into a lost game. The first title frame
// therefore builds a new one, seen in the three hearts and the starting height of 1.01.
TEST(SavedWorld, AWorldSavedDuringTheDeathCountdownIsRebuiltOnTheTitle) {
    GameFixture game;
    death_countdown(&game);
    OtherBlock other;
    std::string reason;
    ASSERT_TRUE(load(&game, &other, save_of(&game), &reason, true)) << reason;
    GameInput input{};
    game_update_and_render(other.memory, GAME_MEMORY_SIZE, 1.0 / 60.0, &input, &game.services);
    EXPECT_EQ(other.state->mode, GameMode_Title);
    EXPECT_EQ(other.state->entities[0].player.hearts, 3);
    EXPECT_FLOAT_EQ(other.state->entities[0].body.y, 1.01f);
}

// ---- Other layouts ----------------------------------------------------------

// Where things are in a save: the GameState description's field count, a
// field's description entry, and where the values start.
struct SaveMap {
    size_t state_field_count_at = 0;
    size_t values_at = 0;
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> state_fields;  // name, [begin, end)
};

// Reads four little-endian bytes: 1, 2, 0, 0 gives 513. The top byte is widened to unsigned before
// the shift, since 128 or more shifted by 24 does not fit a signed int.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Walks the descriptions at the front of a save to find where the values begin. After the 8-byte
// header comes a record count; each record has a length byte, its name and a field count; each
// field has a length byte, its name, a 4-byte type and a 4-byte count. The entry for sim_time thus
// takes 1 + 8 + 4 + 4 = 17 bytes. GameState must be the first record, as only record 0 is noted.
SaveMap map_save(const std::vector<uint8_t>& b) {
    SaveMap m;
    size_t at = 8;
    const uint32_t records = u32_at(b, at);
    at += 4;
    for (uint32_t r = 0; r < records; ++r) {
        at += 1 + b[at];
        if (r == 0) m.state_field_count_at = at;
        const uint32_t fields = u32_at(b, at);
        at += 4;
        for (uint32_t f = 0; f < fields; ++f) {
            const size_t begin = at;
            const std::string name(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
            at += 1 + b[at] + 4 + 4;
            if (r == 0) m.state_fields.push_back({name, {begin, at}});
        }
    }
    m.values_at = at;
    return m;
}

// The saved values of GameState fields before the first record with a
// counted or variant part: the flags, view, images, sounds, arena and the
// three times, in that order.
size_t value_offset(const char* name) {
    // Adds up the saved sizes of the fields in front of the named one, going into nested records
    // by recursion, which is why the lambda is held in a std::function. Saved sizes are used
    // instead of sizeof because the values lie without padding. The name must be a field of
    // GameState: the loop ends only on a match.
    size_t at = 0;
    std::function<size_t(RecordId)> record_bytes = [&](RecordId id) {
        size_t n = 0;
        const RecordDescription& r = record_description(id);
        for (uint32_t i = 0; i < r.field_count; ++i)
            n += r.fields[i].count * (r.fields[i].type == FieldType_Record
                                          ? record_bytes(r.fields[i].nested)
                                          : saved_scalar_size(r.fields[i].type));
        return n;
    };
    const RecordDescription& s = record_description(RecordId_GameState);
    for (uint32_t i = 0; strcmp(s.fields[i].name, name) != 0; ++i)
        at +=
            s.fields[i].count * (s.fields[i].type == FieldType_Record ? record_bytes(s.fields[i].nested)
                                                                      : saved_scalar_size(s.fields[i].type));
    return at;
}

// The inverse of u32_at. It overwrites four bytes in place, so offsets found earlier still hold.
void put_u32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The base for tests that edit a good save. The map's offsets belong to the unedited bytes, so
// each test edits a copy and has to order its insertions and erasures with that in mind.
struct LayoutTest : ::testing::Test {
    GameFixture game;
    std::vector<uint8_t> bytes;
    SaveMap map;
    void SetUp() override {
        open_floor_world(&game);
        for (int i = 0; i < 10; ++i) step(&game);
        run_frame(&game, 0.004);  // interp_alpha away from 1
        bytes = save_of(&game);
        map = map_save(bytes);
    }
    // A missing name is recorded as a failure but does not stop the test, which goes on with an
    // empty range at 0.
    std::pair<size_t, size_t> entry(const char* name) {
        for (const auto& f : map.state_fields)
            if (f.first == name) return f.second;
        ADD_FAILURE() << name;
        return {0, 0};
    }
};

TEST_F(LayoutTest, ASaveWithoutAFieldLoadsWithThatFieldAtZero) {
    // As a build before interp_alpha existed would have written it.
    const auto [begin, end] = entry("interp_alpha");
    std::vector<uint8_t> older = bytes;
    // The edits go from back to front: the value, then the description entry, then the field
    // count. Erasing the entry first would move the values and make this offset wrong. The count
    // has to drop by one, or the reader would take the next record's bytes for another field.
    const size_t value = map.values_at + value_offset("interp_alpha");
    older.erase(older.begin() + static_cast<long>(value), older.begin() + static_cast<long>(value + 4));
    older.erase(older.begin() + static_cast<long>(begin), older.begin() + static_cast<long>(end));
    put_u32(&older, map.state_field_count_at, u32_at(older, map.state_field_count_at) - 1);

    OtherBlock other;
    std::string reason;
    ASSERT_TRUE(load(&game, &other, older, &reason)) << reason;
    EXPECT_EQ(other.state->interp_alpha, 0.0f);
    // The lost field is put back by hand so that the hash compares the remaining fields.
    other.state->interp_alpha = game.state->interp_alpha;
    EXPECT_EQ(hash_game_state(other.state), hash_game_state(game.state)) << "everything else as saved";
}

TEST_F(LayoutTest, ASaveWithAFieldTheGameNoLongerHasLoadsWithoutIt) {
    // As a later build with a field `lantern_fuel` (F32, 0.75) after sim_time.
    const auto [begin, end] = entry("step_accumulator");
    std::vector<uint8_t> newer = bytes;
    const size_t value = map.values_at + value_offset("step_accumulator");
    const float fuel = 0.75f;
    uint8_t fuel_bytes[4];
    memcpy(fuel_bytes, &fuel, 4);
    // Value first and description second, again so that the earlier insertion does not shift the
    // later offset.
    newer.insert(newer.begin() + static_cast<long>(value), fuel_bytes, fuel_bytes + 4);
    // An entry as map_save reads it: length 12, the name, the type as four bytes and a count of 1,
    // 21 bytes together.
    const uint8_t description[] = {12,  'l', 'a',           'n', 't', 'e', 'r', 'n', '_', 'f', 'u',
                                   'e', 'l', FieldType_F32, 0,   0,   0,   1,   0,   0,   0};
    newer.insert(newer.begin() + static_cast<long>(begin), description, description + sizeof description);
    put_u32(&newer, map.state_field_count_at, u32_at(newer, map.state_field_count_at) + 1);
    (void)end;

    OtherBlock other;
    std::string reason;
    ASSERT_TRUE(load(&game, &other, newer, &reason)) << reason;
    // Equal hashes show that the unknown value was stepped over by its described size; otherwise
    // step_accumulator and what follows would be read four bytes off.
    EXPECT_EQ(hash_game_state(other.state), hash_game_state(game.state));
}

TEST_F(LayoutTest, ASaveWhoseArenaLacksItsUsedSizeStillKeepsTheStateOutOfTheArena) {
    // The arena's `used` under another name: the game no longer finds it.
    const std::string described = std::string("\x04used") + static_cast<char>(FieldType_ArenaUsed);
    const auto at = std::search(bytes.begin(), bytes.begin() + static_cast<long>(map.values_at),
                                described.begin(), described.end());
    ASSERT_NE(at, bytes.begin() + static_cast<long>(map.values_at));
    std::vector<uint8_t> renamed = bytes;
    // Offset 2 skips the length byte and the u, which turns the name into "uxed". Its length stays
    // 4, so the rest of the save keeps its place.
    renamed[static_cast<size_t>(at - bytes.begin()) + 2] = 'x';

    OtherBlock other;
    std::string reason;
    ASSERT_TRUE(load(&game, &other, renamed, &reason)) << reason;
    EXPECT_EQ(other.state->arena.used, sizeof(GameState)) << "nothing handed out past the state";
    EXPECT_EQ(hash_game_state(other.state), hash_game_state(game.state));
}

TEST_F(LayoutTest, AFieldWhoseTypeChangedRefusesTheSave) {
    const auto [begin, end] = entry("sim_time");
    std::vector<uint8_t> changed = bytes;
    // The last eight bytes of an entry are the type and the count, so end - 8 is the low byte of
    // the type.
    changed[end - 8] = FieldType_U32;  // its value kind, right after the name
    OtherBlock other;
    std::string reason;
    EXPECT_FALSE(load(&game, &other, changed, &reason));
    EXPECT_EQ(reason, "field GameState.sim_time changed type");
    EXPECT_FALSE(other.state->initialised) << "the block is untouched";
    (void)begin;
}

// ---- Damage ----------------------------------------------------------------

struct Damage {
    // The reason is compared as a whole string, so rewording a message in the decoder means
    // changing it here too.
    const char* name;
    std::function<void(GameState*)> corrupt;  // applied to the world before saving
    const char* reason;
};

class DamagedSave : public ::testing::TestWithParam<Damage> {};

// The damage is done to the live world, saved, and then undone from the copy, so the bytes are
// well formed and only their meaning is wrong. The load goes into the same running block, and the
// unchanged hash shows that a refusal comes before anything is written there.
TEST_P(DamagedSave, IsRefusedWithItsReasonAndTheRunningWorldStaysAsItWas) {
    GameFixture game;
    start_playing(&game);
    for (int i = 0; i < 3; ++i) step(&game);
    const uint64_t before = hash_game_state(game.state);
    std::vector<uint8_t> block_copy(game.block, game.block + sizeof(GameState));
    GetParam().corrupt(game.state);
    const std::vector<uint8_t> bytes = save_of(&game);
    memcpy(game.block, block_copy.data(), block_copy.size());

    char reason[200] = "";
    EXPECT_FALSE(game_load_world(game.memory, GAME_MEMORY_SIZE, bytes.data(), bytes.size(), &game.services,
                                 true, reason, sizeof reason));
    EXPECT_EQ(std::string(reason), GetParam().reason);
    EXPECT_EQ(hash_game_state(game.state), before);
}

// The numbers in the reasons come from the level after three steps. It has 53 entities, so
// entity_count + 4 is slot 57, and entity 52 heads the walker list. A change to the level's
// entities changes these texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSave,
    ::testing::Values(
        Damage{"SlotOutOfRange",
               [](GameState* s) { s->entities[0].player.anchor = &s->entities[s->entity_count + 4]; },
               "slot 57 out of range in anchor"},
        Damage{"CycleInAKindList",
               [](GameState* s) {
                   // Kind lists are indexed by kind minus one, so kind 5 is at index 4. Pointing
                   // the second walker back at the head makes a loop of two, which needs at least
                   // two walkers in the level.
                   Entity* head = s->kind_lists[EntityKind_Walker - 1];
                   head->next->next = head;
               },
               "entity 52 is met twice walking the kind list 5 (a cycle, or in two lists)"},
        Damage{"EntityInTwoLists",
               [](GameState* s) { s->free_entities = s->kind_lists[EntityKind_Walker - 1]; },
               "entity 52 of kind 5 is on the free list"},
        Damage{"CountPastCapacity", [](GameState* s) { s->entity_count = MAX_ENTITIES + 1; },
               "entity_count 32769 is past the capacity 32768"},
        Damage{"NaNInAPosition", [](GameState* s) { s->entities[0].body.x = std::nanf(""); },
               "EntityBody.x is not a finite number"},
        Damage{"KindOutOfRange", [](GameState* s) { s->entities[5].kind = static_cast<EntityKind>(9); },
               "Entity.kind is 9, out of range"},
        Damage{"ModeOutOfRange", [](GameState* s) { s->mode = static_cast<GameMode>(-1); },
               "GameState.mode is -1, out of range"},
        Damage{"ArenaPastItsSize", [](GameState* s) { s->arena.used = s->arena.size + 1; },
               "the arena's used size is past its size"},
        Damage{"CameraNotACamera", [](GameState* s) { s->camera = &s->entities[0]; },
               "the camera is not a camera"},
        // Worlds the rules cannot play: a countdown at INT32_MIN overflows
        // on its next step, a backlog of days runs for days in one frame.
        Damage{"CountdownBelowZero",
               [](GameState* s) { s->kind_lists[EntityKind_Walker - 1]->walker.hurt_steps = INT32_MIN; },
               "entity 52's hurt_steps is -2147483648, below zero"},
        Damage{"InvulnerabilityBelowZero",
               [](GameState* s) { s->entities[0].player.invulnerable_steps = -1; },
               "entity 0's invulnerable_steps is -1, below zero"},
        Damage{"HitPointsBelowZero",
               [](GameState* s) { s->kind_lists[EntityKind_Walker - 1]->walker.hit_points = -3; },
               "entity 52's hit_points is -3, below zero"},
        Damage{"MoreHeartsThanTheRow", [](GameState* s) { s->entities[0].player.hearts = 11; },
               "entity 0 has 11 hearts of 10"},
        Damage{"TwoPlayers", [](GameState* s) { alloc_entity(s, EntityKind_Player)->player.max_hearts = 10; },
               "more than one player"},
        Damage{"BodyWiderThanTwiceTheMap", [](GameState* s) { s->entities[5].body.width = 1e30f; },
               "entity 5's body is 1e+30 by 1.2 tiles, not within 0 to 32"},
        Damage{"BacklogPastASecond", [](GameState* s) { s->step_accumulator = 1e6f; },
               "step_accumulator 1e+06 is past a second"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedBytes, WrongMagicNewerVersionAndTrailingBytesAreRefused) {
    GameFixture game;
    start_playing(&game);
    const std::vector<uint8_t> good = save_of(&game);
    struct Case {
        std::function<void(std::vector<uint8_t>*)> damage;
        const char* reason;
    };
    // Byte 0 belongs to the magic and byte 4 is the low byte of the version. An empty save fails
    // at the magic, before its length is looked at in any other way.
    const Case cases[] = {
        {[](std::vector<uint8_t>* b) { (*b)[0] = 'X'; }, "not a saved world"},
        {[](std::vector<uint8_t>* b) { (*b)[4] = 2; }, "format version 2, this game reads 1"},
        {[](std::vector<uint8_t>* b) { b->push_back(0); }, "1 bytes after the end"},
        {[](std::vector<uint8_t>* b) { b->clear(); }, "not a saved world"},
    };
    // GameState contains the whole entity store, so the scratch copy is kept on the heap instead
    // of the stack.
    std::vector<GameState> scratch(1);
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(&bytes);
        char reason[200] = "";
        EXPECT_FALSE(decode_world(bytes.data(), bytes.size(), scratch.data(), game.state, GAME_MEMORY_SIZE,
                                  reason, sizeof reason));
        EXPECT_STREQ(reason, c.reason);
    }
}

TEST(DamagedBytes, ASaveCutShortAnywhereIsRefused) {
    GameFixture game;
    start_playing(&game);
    const std::vector<uint8_t> good = save_of(&game);
    std::vector<GameState> scratch(1);
    // Tries each length from 0 to one byte short of the full save. Below four bytes the magic
    // itself is incomplete and either message will do; from four on it has to be "cut short".
    for (size_t cut = 0; cut < good.size(); ++cut) {
        char reason[200] = "";
        ASSERT_FALSE(decode_world(good.data(), cut, scratch.data(), game.state, GAME_MEMORY_SIZE, reason,
                                  sizeof reason))
            << cut;
        ASSERT_TRUE(strcmp(reason, "cut short") == 0 || (cut < 4 && strcmp(reason, "not a saved world") == 0))
            << cut << ": " << reason;
    }
    char reason[200] = "";
    // The whole save decodes into the same scratch state, so the refusals above were due to the
    // missing bytes and left nothing behind that hinders a later decode.
    EXPECT_TRUE(decode_world(good.data(), good.size(), scratch.data(), game.state, GAME_MEMORY_SIZE, reason,
                             sizeof reason))
        << reason;
}

}  // namespace
