// The fixed-step loop and the order of its passes; see fixed_step.h.
#include "game/fixed_step.h"

#include "game/anchor.h"
#include "game/camera.h"
#include "game/damage.h"
#include "game/entity_store.h"
#include "game/player.h"
#include "game/tile_collision.h"
#include "game/walker.h"

namespace {

void clear_transitions(GameInput* input) {
    ButtonState* named[NAMED_BUTTON_COUNT] = {&input->key_left, &input->key_right, &input->key_up,
                                              &input->key_down, &input->key_z,     &input->key_x,
                                              &input->key_s,    &input->key_a,     &input->key_escape};
    for (ButtonState* button : named) button->half_transitions = 0;
    for (ButtonState& button : input->function_keys) button.half_transitions = 0;
}

}  // namespace

void run_fixed_step(GameState* state, GameInput* input, PlatformServices* services,
                    const SpatialIndex* index) {
    // entity_count is read afresh by every pass: no rule allocates during a
    // step today, but a pass must never walk past the used slots.
    for (uint32_t i = 0; i < state->entity_count; ++i) {
        EntityBody* body = entity_body(&state->entities[i]);
        if (body == nullptr) continue;
        body->prev_x = body->x;
        body->prev_y = body->y;
    }

    for (uint32_t i = 0; i < state->entity_count; ++i) {
        Entity* e = &state->entities[i];
        switch (e->kind) {
            case EntityKind_Player:
                player_control(state, e, input, services);
                break;
            case EntityKind_Anchor:
                anchor_control(state, e, input);
                break;
            case EntityKind_Walker:
                walker_control(e);
                break;
            default:
                break;
        }
    }

    for (uint32_t i = 0; i < state->entity_count; ++i) {
        Entity* e = &state->entities[i];
        EntityBody* body = entity_body(e);
        if (body == nullptr) continue;
        body->x = body->x + body->vx * FIXED_STEP;
        body->y = body->y + body->vy * FIXED_STEP;
        move_body(state, body);
        if (e->kind == EntityKind_Player) apply_fall_damage(state, e);
        body->vx = (body->x - body->prev_x) / FIXED_STEP;
        body->vy = (body->y - body->prev_y) / FIXED_STEP;
    }

    for (uint32_t i = 0; i < state->entity_count; ++i) {
        Entity* e = &state->entities[i];
        switch (e->kind) {
            case EntityKind_Player:
                player_interact(state, e, input, index, services);
                break;
            case EntityKind_Anchor:
                anchor_interact(state, e, index);
                break;
            case EntityKind_Camera:
                camera_follow(e);
                break;
            default:
                break;
        }
    }

    clear_transitions(input);
}

void advance_fixed_steps(GameState* state, double dt, GameInput* input, PlatformServices* services,
                         const SpatialIndex* index) {
    const double step = static_cast<double>(FIXED_STEP);
    float accumulated = static_cast<float>(static_cast<double>(state->step_accumulator) + dt);
    // A NaN dt would poison the accumulator and freeze the world for good;
    // such a frame simply adds no time.
    if (accumulated == accumulated) state->step_accumulator = accumulated;

    while (state->step_accumulator > 0.0f) {
        float before = state->step_accumulator;
        state->sim_time = static_cast<float>(static_cast<double>(state->sim_time) + step);
        state->step_accumulator = static_cast<float>(static_cast<double>(state->step_accumulator) - step);
        // Past about 2^19 s (or at infinity) a float32 accumulator no longer
        // drops by one step, and the loop would never end. Such a backlog can
        // only come from a broken clock; run this one step and drop the rest.
        if (!(state->step_accumulator < before)) state->step_accumulator = 0.0f;
        run_fixed_step(state, input, services, index);
    }

    state->interp_alpha = static_cast<float>((static_cast<double>(state->step_accumulator) + step) / step);
}
