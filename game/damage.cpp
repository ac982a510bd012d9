// Hearts lost by the player; see damage.h.
#include "game/damage.h"

#include "game/tile_collision.h"

namespace {

constexpr int32_t INVULNERABLE_STEPS = 60;
constexpr float DEATH_SCREEN_SECONDS = 3.0f;
constexpr int32_t HARD_FALL_STEPS = 20;
constexpr float HARD_LANDING_SPEED = -19.0f;

}  // namespace

void damage_player(GameState* state, Entity* player) {
    PlayerFields* p = &player->player;
    if (p->hearts >= 1) {
        p->hearts = static_cast<uint16_t>(p->hearts - 1);
        if (p->hearts == 0) {
            state->mode = GameMode_Dead;
            state->mode_timer = DEATH_SCREEN_SECONDS;
        }
    }
    p->invulnerable_steps = INVULNERABLE_STEPS;
}

void apply_fall_damage(GameState* state, Entity* player) {
    // vy is still the speed the player moved with in this step.
    if (player->player.falling_steps > HARD_FALL_STEPS && body_stands(state, &player->body) &&
        player->body.vy < HARD_LANDING_SPEED && player->player.invulnerable_steps == 0) {
        damage_player(state, player);
    }
}
