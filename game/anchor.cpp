// The anchor's own rules; see anchor.h.
#include "game/anchor.h"

#include "game/contacts.h"
#include "game/gravity.h"
#include "game/tile_collision.h"

namespace {

constexpr float ANCHOR_GROUND_FRICTION = 0.3f;

}  // namespace

void anchor_control(GameState* state, Entity* anchor, const GameInput* input) {
    if (anchor->anchor.held) return;  // carried: the player sets it after integration
    anchor->body.vy = anchor->body.vy - GRAVITY_LIGHT;
    // Reeling drags it along the floor without friction.
    if (body_stands(state, &anchor->body) && !input->key_s.ended_down) {
        anchor->body.vx = anchor->body.vx * ANCHOR_GROUND_FRICTION;
    }
}

void anchor_interact(GameState* state, Entity* anchor, const SpatialIndex* index) {
    anchor_hit_walkers(state, anchor, index);
}
