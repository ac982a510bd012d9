// The play-through's route; see playthrough_route.h.
#include "tools/replay/playthrough_route.h"

#include <cmath>

#include "game/game_state.h"
#include "headless/headless_game.h"
#include "headless/stand_in_services.h"

PlaythroughRoute follow_playthrough_route(const std::vector<InputRecordingFrame>& frames) {
    PlaythroughRoute route{};
    // Starts true because the loop only ever clears it. If the open fails, route_complete still
    // rejects the result, as the other fields are zero.
    route.player_throughout = true;
    HeadlessGame game = headless_game_open();
    if (!game.block) return route;
    const GameState* state = game.state;
    capture_settings().keep_commands = false;
    capture_settings().hash_stream = false;
    int last_hearts = 3;
    for (const InputRecordingFrame& f : frames) {
        game.input = f.input;
        // The frame on which the game ends is not examined, so everything but the end must show on
        // an earlier frame.
        route.ended = !run_frame(&game, f.dt);
        if (route.ended) break;
        const Entity* player = state->kind_lists[EntityKind_Player - 1];
        if (!player) {
            route.player_throughout = false;
            break;
        }
        // A title screen counts only before the first playing frame.
        route.saw_title |= state->mode == GameMode_Title && !route.saw_playing;
        route.saw_playing |= state->mode == GameMode_Playing;
        // Set before the checks below, so a heart lost on the frame that enters Dead is not a
        // walker hit.
        if (state->mode == GameMode_Dead) route.saw_dead = true;
        if (route.saw_dead && state->mode == GameMode_Playing && player->player.hearts == 3)
            route.rebuilt = true;
        if (!route.saw_dead && player->body.y > route.highest) route.highest = player->body.y;
        if (!route.saw_dead && player->player.hearts < last_hearts) {
            for (uint32_t i = 0; i < state->entity_count; ++i) {
                const Entity& w = state->entities[i];
                if (w.kind == EntityKind_Walker && fabsf(w.body.x - player->body.x) < 2.0f &&
                    fabsf(w.body.y - player->body.y) < 2.0f) {
                    // One hit per frame at most: a drop from 3 hearts to 1 beside two walkers adds
                    // 1.
                    route.walker_hits += 1;
                    break;
                }
            }
        }
        last_hearts = player->player.hearts;
    }
    headless_game_close(&game);
    return route;
}

// The climb is a strict comparison: a highest of exactly 20.0 fails.
bool route_complete(const PlaythroughRoute& r) {
    return r.player_throughout && r.saw_title && r.saw_playing && r.highest > ROUTE_CLIMB_ROWS &&
           r.walker_hits >= 1 && r.saw_dead && r.rebuilt && r.ended;
}
