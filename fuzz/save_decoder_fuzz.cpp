// libFuzzer target for the saved-world decoder: any bytes go to decode_world.
//
// A refused save is fine; what must never happen is a read outside the
// input, a write outside the scratch state, a hang, or an accepted save
// that is not a world: an accepted one is put in place, saved again, and
// must decode again to the same state hash. Whether the game can play what
// the decoder accepts is save_play_fuzz.cpp's question.
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/world_data/state_hash.h"
#include "game/world_data/world_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GameState* live = static_cast<GameState*>(calloc(1, sizeof(GameState)));
    static GameState* scratch = static_cast<GameState*>(calloc(1, sizeof(GameState)));
    char reason[256];
    if (!decode_world(data, size, scratch, live, GAME_MEMORY_SIZE, reason, sizeof reason)) {
        assert(memchr(reason, '\0', sizeof reason) != nullptr && reason[0] != '\0');
        return 0;
    }
    // The decoded pointers aim at live's store: in place, the world is whole.
    memcpy(live, scratch, sizeof(GameState));
    const uint64_t hash = hash_game_state(live);
    std::vector<uint8_t> again(encode_world(live, nullptr, 0));
    encode_world(live, again.data(), again.size());
    const bool ok =
        decode_world(again.data(), again.size(), scratch, live, GAME_MEMORY_SIZE, reason, sizeof reason);
    assert(ok);
    memcpy(live, scratch, sizeof(GameState));
    assert(hash_game_state(live) == hash);
    (void)ok;
    (void)hash;
    memset(live, 0, sizeof(GameState));
    return 0;
}
