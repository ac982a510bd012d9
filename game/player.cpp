// The player's rules within one fixed step; see player.h.
#include "game/player.h"

#include <cmath>

#include "game/contacts.h"
#include "game/float_to_int.h"
#include "game/geometry.h"
#include "game/gravity.h"
#include "game/tile_collision.h"
#include "game/tile_map.h"

namespace {

// Turns one step's key state into player and anchor velocities, then, once the body has been
// moved, settles ledge hanging and the carried anchor's position. player_control must run before
// the move and player_interact after it, because the ledge test compares prev_y with y. The passes
// communicate through PlayerFields: hanging, set by a grab, makes the next control pass zero the
// velocity and permit a jump, and air_steps limits both late and sustained jumps. The anchor's
// held flag decides whether it follows the player or moves with its own velocity.
constexpr float JUMP_SPEED = 10.0f;
constexpr int32_t LATE_JUMP_STEPS = 5;  // a jump still starts while air_steps < 5
constexpr int32_t SUSTAINED_JUMP_STEPS = 4;
constexpr float WALK_ACCELERATION = 1.5f;
constexpr float FRICTION = 0.6f;
constexpr float MAX_SPEED_X = 10.0f;
constexpr float MIN_SPEED_Y = -20.0f;
constexpr float MAX_SPEED_Y = 40.0f;
constexpr float TETHER_PULL = 2.0f;
constexpr float THROW_SPEED_X = 10.0f;
constexpr float THROW_SPEED_Y = 15.0f;
constexpr float STEEP_THROW_FACTOR_X = 0.3f;
constexpr float STEEP_THROW_SPEED_Y = 20.0f;
constexpr float DOWN_THROW_SPEED_Y = -15.0f;
constexpr float THROW_INHERITANCE = 10.0f;  // the anchor keeps a tenth of the player's speed
constexpr float LEDGE_FACE_REACH = 0.02f;
constexpr float LEDGE_TOP_REACH = 0.3f;
constexpr float LEDGE_HANG_DEPTH = 1.001f;  // hang with the top 0.001 heights below the ledge

float clamp_speed(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// tile_at for columns and rows that may lie beyond int32 after a wild fling.
uint16_t tile_at_wide(const GameState* state, int64_t column, int64_t row) {
    if (column < INT32_MIN || column > INT32_MAX || row < INT32_MIN || row > INT32_MAX) return TILE_EMPTY;
    return tile_at(state, static_cast<int32_t>(column), static_cast<int32_t>(row));
}

void play(PlatformServices* services, const SoundClip* clip) {
    if (services && services->play_sound) services->play_sound(clip);
}

// Relies on air_steps having been updated earlier in the same step. From the ground, later steps
// with z held see air_steps 1, 2, 3 and 4 and set the speed to 10 again; the fourth clears
// jump_sustain. A late jump begun at air_steps 4 gets just one such renewal, at 5.
void jump(GameState* state, Entity* player, const GameInput* input, PlatformServices* services) {
    PlayerFields* p = &player->player;
    if ((p->air_steps < LATE_JUMP_STEPS || p->hanging) && pressed(input->key_z)) {
        if (p->hanging && held(input->key_down)) {
            p->jump_sustain = false;  // letting go of the ledge
        } else {
            player->body.vy = JUMP_SPEED;
            play(services, &state->sound_jump);
            p->jump_sustain = true;
        }
        p->hanging = false;
    }
    // Releasing z ends the sustain for good, so holding it again in mid-air cannot resume the
    // rise.
    if (!held(input->key_z)) {
        p->jump_sustain = false;
    } else if (p->jump_sustain && input->key_z.half_transitions == 0) {
        player->body.vy = JUMP_SPEED;
        p->jump_sustain = p->air_steps < SUSTAINED_JUMP_STEPS;
    }
}

void walk(Entity* player, const GameInput* input) {
    EntityBody* b = &player->body;
    PlayerFields* p = &player->player;
    // Gravity was already applied this step, so both speeds are cleared here to keep it from
    // building up while hanging. Jump runs first and clears hanging, so a jump off the ledge keeps
    // its speed.
    if (p->hanging) {
        b->vx = 0.0f;
        b->vy = 0.0f;
        return;
    }
    if (held(input->key_left)) {
        b->vx = b->vx - WALK_ACCELERATION;
        p->facing = -1.0f;
    }
    if (held(input->key_right)) {
        b->vx = b->vx + WALK_ACCELERATION;
        p->facing = 1.0f;
    }
    // While the tether pulls, the player keeps its speed.
    const bool tether_pulls = held(input->key_x) && p->anchor && !p->anchor->anchor.held;
    // Without input the speed shrinks by a factor each step, for example 10, 6, 3.6.
    if (!held(input->key_left) && !held(input->key_right) && !tether_pulls) b->vx = b->vx * FRICTION;
}

// Up wins over down when both are held. Running right at 10, a plain throw leaves at 10 + 10 / 10
// = 11 horizontally, a steep one at 3 + 1 = 4.
void throw_anchor(Entity* player, Entity* anchor, const GameInput* input, bool stands) {
    const float facing = player->player.facing;
    float base_x = facing * THROW_SPEED_X;
    float base_y = THROW_SPEED_Y;
    if (held(input->key_up)) {
        base_x = facing * THROW_SPEED_X * STEEP_THROW_FACTOR_X;
        base_y = STEEP_THROW_SPEED_Y;
    } else if (held(input->key_down)) {
        if (stands) {
            base_x = 0.0f;  // put down at the feet
            base_y = 0.0f;
        } else {
            base_x = facing * THROW_SPEED_X;
            base_y = DOWN_THROW_SPEED_Y;
        }
    }
    anchor->body.vx = base_x + player->body.vx / THROW_INHERITANCE;
    anchor->body.vy = base_y + player->body.vy / THROW_INHERITANCE;
    anchor->anchor.held = false;
}

// Runs after the speed clamp, so a pull can push the player past the limits until the next step
// clamps it again. A held anchor returns early, so a throw and a pull never share a step.
void tether(GameState* state, Entity* player, const GameInput* input, bool stands) {
    Entity* anchor = player->player.anchor;
    if (!anchor) return;
    EntityBody* pb = &player->body;
    EntityBody* ab = &anchor->body;
    if (anchor->anchor.held) {
        if (pressed(input->key_x)) throw_anchor(player, anchor, input, stands);
        return;
    }
    const bool touching = boxes_overlap(pb, ab);
    const bool picks_up = held(input->key_s) || (pressed(input->key_x) && held(input->key_down));
    // Tested before the pulls, so reeling with s ends in a pickup once the boxes overlap.
    if (picks_up && touching) {
        anchor->anchor.held = true;
    } else if (held(input->key_x)) {
        // Only a resting anchor is a hold; one in flight gives nothing to pull on.
        if (body_stands(state, ab)) {
            // The vector points from anchor to player, so subtracting it pulls the player in. With
            // the anchor 3 right and 4 up, n is (-0.6, -0.8) and the velocity gains (1.2, 1.6).
            Vec2 n = normalize_or_zero(pb->x - ab->x, pb->y - ab->y);
            pb->vx = pb->vx - TETHER_PULL * n.x;
            pb->vy = pb->vy - TETHER_PULL * n.y;
        }
    } else if (held(input->key_s)) {
        Vec2 n = normalize_or_zero(ab->x - pb->x, ab->y - pb->y);
        ab->vx = ab->vx - TETHER_PULL * n.x;
        ab->vy = ab->vy - TETHER_PULL * n.y;
    }
}

// One side of the ledge grab; side is +1 for the right edge, -1 for the left.
void try_ledge(GameState* state, Entity* player, int side) {
    // x is the body's horizontal centre and y its bottom. If the top falls from 6.1 to 5.9, row 5
    // must be wall and row 6 empty; the ledge is at 6, and 0.1 is within reach.
    EntityBody* b = &player->body;
    const float top = b->y + b->height;
    const float previous_top = b->prev_y + b->height;
    const double row_now = std::floor(static_cast<double>(top));
    if (row_now == std::floor(static_cast<double>(previous_top))) return;  // no row boundary crossed
    if (!(b->vy < 0.0f)) return;
    // Rejects movement away from the wall; standing still horizontally passes for both sides.
    if (side > 0 ? !(b->vx >= 0.0f) : !(b->vx <= 0.0f)) return;

    const int64_t r = truncate_to_int32(row_now);
    const float edge = side > 0 ? b->x + b->width * 0.5f : b->x - b->width * 0.5f;
    const int64_t first = floor_to_int(edge);
    // Neighbouring columns are needed because an edge near a face can round to either side: a
    // right edge at 7.99 gives first = 7, but the wall it touches is column 8.
    for (int64_t c = first - 1; c <= first + 1; ++c) {
        // A wall tile lies inside the map, so c and r are small from here on.
        if (tile_at_wide(state, c, r) != TILE_WALL || tile_at_wide(state, c, r + 1) != TILE_EMPTY) continue;
        const float face = static_cast<float>(side > 0 ? c : c + 1);
        if (!(std::fabs(face - edge) < LEDGE_FACE_REACH)) continue;
        const float ledge_top = static_cast<float>(r + 1);
        if (!(std::fabs(ledge_top - top) < LEDGE_TOP_REACH)) continue;
        player->player.hanging = true;
        // Hanging slightly low keeps the top inside the wall's row instead of exactly on the
        // boundary to the row above.
        b->y = ledge_top - b->height * LEDGE_HANG_DEPTH;
        return;
    }
}

void carry_anchor(Entity* player) {
    Entity* anchor = player->player.anchor;
    if (!anchor || !anchor->anchor.held) return;
    anchor->body.vx = 0.0f;
    anchor->body.vy = 0.0f;
    anchor->body.x = player->body.x;
    anchor->body.y = player->body.y + (player->body.height - anchor->body.height) * 0.5f;
}

}  // namespace

void player_control(GameState* state, Entity* player, const GameInput* input, PlatformServices* services) {
    EntityBody* b = &player->body;
    PlayerFields* p = &player->player;

    if (p->invulnerable_steps != 0) p->invulnerable_steps -= 1;

    // Gravity comes before the jump, which overwrites vy, so a jump starts at exactly JUMP_SPEED.
    // Holding z while not falling selects the light value.
    if (held(input->key_z) && !(b->vy < 0.0f)) {
        b->vy = b->vy - GRAVITY_LIGHT;
    } else {
        b->vy = b->vy - GRAVITY_HEAVY;
    }

    // Taken once before the jump, so down with x still counts as standing on the step a jump
    // starts.
    const bool stands = body_stands(state, b);
    if (stands || p->hanging) {
        p->air_steps = 0;
        p->falling_steps = 0;
    } else {
        // Saturated: a body that falls for ever must not overflow them.
        if (p->air_steps < INT32_MAX) p->air_steps += 1;
        if (b->vy < 0.0f && p->falling_steps < INT32_MAX) p->falling_steps += 1;
    }

    jump(state, player, input, services);
    walk(player, input);

    b->vx = clamp_speed(b->vx, -MAX_SPEED_X, MAX_SPEED_X);
    b->vy = clamp_speed(b->vy, MIN_SPEED_Y, MAX_SPEED_Y);

    tether(state, player, input, stands);
}

void player_interact(GameState* state, Entity* player, const GameInput* input, const SpatialIndex* index,
                     PlatformServices* services) {
    if (held(input->key_x)) {
        player->player.hanging = false;  // the tether takes over from the ledge
    } else {
        try_ledge(state, player, +1);
        try_ledge(state, player, -1);
    }
    // Must follow the ledge grabs, which may shift the player's y; otherwise a held anchor would
    // be placed at the height before the snap.
    carry_anchor(player);
    player_touch_contacts(state, player, index, services);
}
