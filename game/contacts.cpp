// Pickups, walker contacts and anchor hits; see contacts.h.
#include "game/contacts.h"

#include <cstdio>

#include "game/damage.h"
#include "game/entity_store.h"
#include "game/geometry.h"

namespace {

// Applies the effects of touches in two passes, one around the player and one around the anchor.
// Each walks three neighbouring buckets of the spatial index and hands candidates to a helper that
// tests the boxes before changing anything. Step counters on the player and the walkers keep one
// long overlap from counting as a new hit in each step.
constexpr float KNOCKBACK_SPEED = 20.0f;
constexpr float ANCHOR_REBOUND_SPEED = 10.0f;
constexpr int32_t WALKER_RECOVERY_STEPS = 60;

void collect_pickup(GameState* state, Entity* player, Entity* pickup, PlatformServices* services) {
    PlayerFields* p = &player->player;
    // Checked before the overlap, so a pickup touched at full hearts stays in the world; with one
    // heart missing and two pickups touched, only the first is used up.
    if (p->hearts >= p->max_hearts) return;
    if (!boxes_overlap(&player->body, &pickup->body)) return;
    free_entity(state, pickup);
    if (services && services->play_sound) services->play_sound(&state->sound_pickup_heart);
    p->hearts = static_cast<uint16_t>(p->hearts + 1);
}

void touch_walker(GameState* state, Entity* player, const Entity* walker) {
    if (!boxes_overlap(&player->body, &walker->body)) return;
    // damage_player sets this counter to 60, so a second walker touched in the same step neither
    // hurts nor pushes.
    if (player->player.invulnerable_steps != 0) return;
    damage_player(state, player);
    // Away from the walker's bottom centre, replacing whatever speed it had.
    Vec2 n = normalize_or_zero(player->body.x - walker->body.x, player->body.y - walker->body.y);
    // A player 3 right of and 4 above the walker has n = (0.6, 0.8) and leaves at (12, 16).
    player->body.vx = n.x * KNOCKBACK_SPEED;
    player->body.vy = n.y * KNOCKBACK_SPEED;
}

void hit_walker(GameState* state, Entity* anchor, Entity* walker) {
    if (walker->walker.hurt_steps != 0) return;
    if (!boxes_overlap(&anchor->body, &walker->body)) return;
    // Set on the hit itself, so an anchor resting on the walker takes one point and not one per
    // step.
    walker->walker.hurt_steps = WALKER_RECOVERY_STEPS;
    Vec2 n = normalize_or_zero(anchor->body.x - walker->body.x, anchor->body.y - walker->body.y);
    std::printf("%.2f, %.2f\n", static_cast<double>(n.x), static_cast<double>(n.y));
    anchor->body.vx = n.x * ANCHOR_REBOUND_SPEED;
    anchor->body.vy = n.y * ANCHOR_REBOUND_SPEED;
    // A walker already at 0 is not counted down further and is not freed here, though it still
    // rebounds the anchor.
    if (walker->walker.hit_points != 0) {
        walker->walker.hit_points -= 1;
        if (walker->walker.hit_points == 0) free_entity(state, walker);
    }
}

}  // namespace

void player_touch_contacts(GameState* state, Entity* player, const SpatialIndex* index,
                           PlatformServices* services) {
    const int32_t center = neighbourhood_center(player->body.y);
    for (int32_t b = center - 1; b <= center + 1; ++b) {
        // The body may free e, and the loop then still reads e->next_in_bucket, so freeing must
        // leave that link intact.
        for (Entity* e = index->heads[b]; e; e = e->next_in_bucket) {
            if (e->kind == EntityKind_HeartPickup) {
                collect_pickup(state, player, e, services);
            } else if (e->kind == EntityKind_Walker) {
                touch_walker(state, player, e);
            }
        }
    }
}

void anchor_hit_walkers(GameState* state, Entity* anchor, const SpatialIndex* index) {
    const int32_t center = neighbourhood_center(anchor->body.y);
    // Nothing here checks b, so neighbourhood_center must return a bucket with a neighbour on both
    // sides. If several walkers are hit, the last one sets the rebound.
    for (int32_t b = center - 1; b <= center + 1; ++b) {
        for (Entity* e = index->heads[b]; e; e = e->next_in_bucket) {
            if (e->kind == EntityKind_Walker) hit_walker(state, anchor, e);
        }
    }
}
