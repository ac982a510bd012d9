// The anchor's rules while it lies loose: its gravity and its ground friction.
// Throwing, reeling, pulling and carrying are the player's doing (player.cpp);
// its hits on walkers are in contacts.cpp.
#include "game/anchor.h"

#include "game/contacts.h"
#include "game/tile_collision.h"

namespace {

// 0x3F7B22D2: (2^23 + 0x7B22D2) / 2^24, one ulp above the float nearest 0.981.
constexpr float ANCHOR_GRAVITY = static_cast<float>(0x800000 | 0x7B22D2) / 16777216.0f;
static_assert(ANCHOR_GRAVITY == 0.98100007f, "anchor gravity bit pattern 0x3F7B22D2");
constexpr float ANCHOR_GROUND_FRICTION = 0.3f;

}  // namespace

void anchor_control(GameState* state, Entity* anchor, const GameInput* input) {
    if (anchor->anchor.held) return;  // carried: the player sets it after integration
    anchor->body.vy = anchor->body.vy - ANCHOR_GRAVITY;
    // Reeling drags it along the floor without friction.
    if (body_stands(state, &anchor->body) && !input->key_s.ended_down) {
        anchor->body.vx = anchor->body.vx * ANCHOR_GROUND_FRICTION;
    }
}

void anchor_interact(GameState* state, Entity* anchor, const SpatialIndex* index) {
    anchor_hit_walkers(state, anchor, index);
}
