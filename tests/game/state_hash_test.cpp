// The state and command-stream hashes fold field values and roles: every
// field counts, padding bytes and addresses do not, so the same play gives
// the same pair in another block, from another compiler or in WebAssembly.
#include "game/world_data/state_hash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "headless/key_script.h"
#include "headless/stream_hash.h"
#include "tests/game/player_world.h"

namespace {

// Title, z, then the ledge climb up to the player standing on the block
// above the start, one jump heard on the way.
void play_a_little(GameFixture* game) {
    // The zero-length frame runs before z goes down, and z is held for a single frame of 1/60 s,
    // so the climb starts with the key up again.
    run_frame(game, 0.0);
    set_key(&game->input.key_z, true);
    run_frame(game, 1.0 / 60.0);
    set_key(&game->input.key_z, false);
    // The first nine entries of LEDGE_CLIMB are played, so the table must keep at least nine. The
    // keys are set again before each frame, not once per entry.
    for (size_t s = 0; s < 9; ++s)
        for (int f = 0; f < LEDGE_CLIMB[s].frames; ++f) {
            hold_keys(&game->input, LEDGE_CLIMB[s].keys);
            run_frame(game, 1.0 / 60.0);
        }
}

Entity* first_of(GameState* s, EntityKind kind) {
    return find_entity(s, kind);
}

TEST(StateHash, EveryFieldCountsAndPaddingDoesNot) {
    GameFixture game;
    play_a_little(&game);
    GameState* s = game.state;
    // The walker and pickup cases below dereference what first_of returns without a check.
    // Stopping here when the level has none keeps a null pointer out of those lambdas.
    ASSERT_NE(first_of(s, EntityKind_Walker), nullptr);
    ASSERT_NE(first_of(s, EntityKind_HeartPickup), nullptr);
    const uint64_t before = hash_game_state(s);
    // The state lies at the start of the block, so copying sizeof(GameState) bytes is enough to
    // undo a change. The pointers inside stay valid because the bytes go back to the same address.
    const std::vector<uint8_t> saved(game.block, game.block + sizeof(GameState));

    // Padding: after the two flags of the state, after an entity's kind (on
    // 8-byte pointers) and after the player's two flags.
    uint8_t* player_bytes = reinterpret_cast<uint8_t*>(&the_player(&game)->player);
    // The filled range runs from the byte after one field to the start of the next, so no field
    // value is touched. If the two fields were adjacent the length would be 0 and the call would
    // do nothing.
    memset(player_bytes + offsetof(PlayerFields, hanging) + 1, 0x5a,
           offsetof(PlayerFields, invulnerable_steps) - offsetof(PlayerFields, hanging) - 1);
    uint8_t* state_bytes = reinterpret_cast<uint8_t*>(s);
    memset(state_bytes + offsetof(GameState, restart_requested) + 1, 0xa5,
           offsetof(GameState, view_center_x) - offsetof(GameState, restart_requested) - 1);
    for (uint32_t i = 0; i < s->entity_count; ++i) {
        uint8_t* e = reinterpret_cast<uint8_t*>(&s->entities[i]);
        // Starting at sizeof(EntityKind) relies on kind being the first member of Entity. Where
        // body follows it directly, the length is 0.
        memset(e + sizeof(EntityKind), 0x77, offsetof(Entity, body) - sizeof(EntityKind));
    }
    EXPECT_EQ(hash_game_state(s), before) << "padding was folded";
    memcpy(game.block, saved.data(), saved.size());

    struct Change {
        const char* field;
        std::function<void(GameState*)> apply;
    };
    // A case proves something only if its change alters the value left by play_a_little: setting
    // restart_requested needs it false before, and halving interp_alpha needs it nonzero. Pointer
    // cases aim at another slot or at null, since a link counts by what it refers to. The arena
    // base must count too, though the next test wants equal hashes in two blocks, so it cannot be
    // folded as a raw address.
    const Change changes[] = {
        {"restart_requested", [](GameState* g) { g->restart_requested = true; }},
        {"view_scale_y", [](GameState* g) { g->view_scale_y += 1.0f; }},
        {"image_heart width", [](GameState* g) { g->image_heart.width += 1; }},
        {"image_walker pixels", [](GameState* g) { g->image_walker.pixels = nullptr; }},
        {"sound_jump sample_count", [](GameState* g) { g->sound_jump.sample_count += 1; }},
        {"arena used beyond the state", [](GameState* g) { g->arena.used += 16; }},
        {"arena base", [](GameState* g) { g->arena.base += 16; }},
        {"interp_alpha", [](GameState* g) { g->interp_alpha *= 0.5f; }},
        {"a tile", [](GameState* g) { g->tile_map.chunks[3].tiles[17] ^= 1; }},
        {"camera", [](GameState* g) { g->camera = &g->entities[0]; }},
        {"mode_timer", [](GameState* g) { g->mode_timer = 1.0f; }},
        {"entity_count", [](GameState* g) { g->entity_count += 1; }},
        {"player hanging",
         [](GameState* g) { g->entities[0].player.hanging = !g->entities[0].player.hanging; }},
        {"player anchor", [](GameState* g) { g->entities[0].player.anchor = &g->entities[2]; }},
        {"player falling_steps", [](GameState* g) { g->entities[0].player.falling_steps += 1; }},
        {"anchor held", [](GameState* g) { g->entities[1].anchor.held = !g->entities[1].anchor.held; }},
        {"anchor prev_y", [](GameState* g) { g->entities[1].body.prev_y += 0.5f; }},
        {"camera target", [](GameState* g) { g->entities[2].camera.target = nullptr; }},
        {"walker hit_points", [](GameState* g) { first_of(g, EntityKind_Walker)->walker.hit_points -= 1; }},
        {"pickup height", [](GameState* g) { first_of(g, EntityKind_HeartPickup)->body.height += 1.0f; }},
        {"next_in_bucket", [](GameState* g) { g->entities[0].next_in_bucket = &g->entities[1]; }},
        {"free list", [](GameState* g) { g->free_entities = &g->entities[3]; }},
        {"kind list", [](GameState* g) { g->kind_lists[EntityKind_Walker - 1] = nullptr; }},
    };
    for (const Change& c : changes) {
        c.apply(s);
        EXPECT_NE(hash_game_state(s), before) << c.field << " was not folded";
        // Restoring after each case keeps the changes from piling up, so a differing hash belongs
        // to the one field named.
        memcpy(game.block, saved.data(), saved.size());
    }
    // Equality at the end shows that the restores were complete and no case reached outside the
    // snapshot.
    EXPECT_EQ(hash_game_state(s), before);
}

TEST(StateHash, TheSamePlayInAnotherBlockGivesTheSameHashes) {
    GameFixture first;
    play_a_little(&first);
    const uint64_t first_state = hash_game_state(first.state);
    // The stream value is copied out now because captured_calls() takes no fixture and is read
    // again after the second play.
    const uint64_t first_stream = captured_calls().stream.value;
    ASSERT_GT(captured_calls().sounds_played.size(), 0u) << "the play made no sound to name";

    // The first fixture is still alive here, so the allocator cannot hand its block out again and
    // the two addresses must differ.
    GameFixture second;
    ASSERT_NE(second.block, first.block);
    play_a_little(&second);
    EXPECT_EQ(hash_game_state(second.state), first_state);
    EXPECT_EQ(captured_calls().stream.value, first_stream);
}

TEST(StreamHash, NamesImagesAndSoundsByTheirPlaceInTheState) {
    GameFixture game;
    run_frame(&game, 0.0);
    GameState* s = game.state;
    // Images and sounds are numbered separately, both from 0. A null clip and a clip without a
    // state are different answers: ROLE_NONE for the first, ROLE_ELSEWHERE for the second.
    EXPECT_EQ(image_role(s, &s->image_planet), 0);
    EXPECT_EQ(image_role(s, &s->image_walker), 4);
    EXPECT_EQ(sound_role(s, &s->sound_pickup_heart), 0);
    EXPECT_EQ(sound_role(s, &s->sound_jump), 1);
    EXPECT_EQ(sound_role(s, nullptr), ROLE_NONE);
    EXPECT_EQ(sound_role(nullptr, &s->sound_jump), ROLE_ELSEWHERE);

    // The same clip kept outside the state is another request.
    const SoundClip copy = s->sound_jump;
    // The copy has the same field values as sound_jump, so this shows that a role is found by
    // address and not by content.
    EXPECT_EQ(sound_role(s, &copy), ROLE_ELSEWHERE);
    ValueHash from_state = value_hash_start(), from_copy = value_hash_start();
    fold_sound_request(&from_state, s, &s->sound_jump);
    fold_sound_request(&from_copy, s, &copy);
    EXPECT_NE(from_state.value, from_copy.value);
}

}  // namespace
