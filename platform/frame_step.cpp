// One platform frame; see frame_step.h.
#include "platform/frame_step.h"

#include "platform/clock.h"
#include "platform/input_sources.h"

// Runs the stages in a fixed order: F11's press is consumed before the game can read the same
// input record, and the late store is asked before the clock is read for dt.
bool run_frame_step(PlatformCore* core, const GameEntry* game, WorldKeeping* keeping,
                    SetFullscreenFunction* set_fullscreen, const FrameStepHooks* hooks) {
    static const FrameStepHooks NO_HOOKS = {};
    if (!hooks) hooks = &NO_HOOKS;
    act_on_fullscreen_key(&core->input.key_f11, &core->fullscreen, set_fullscreen);
    if (hooks->after_fullscreen_key) hooks->after_fullscreen_key(hooks->context);
    // A store that answers at once has answered before the first frame.
    bool answered = true;
    if (keeping && keeping->store.answers_late)
        answered = world_keeping_answer(keeping, &core->services, get_seconds());
    if (hooks->before_clock) hooks->before_clock(hooks->context);

    const double now = get_seconds();
    const double dt = now - core->previous_time;
    // Stored before the game runs, so the time its frame takes counts towards the next dt.
    core->previous_time = now;

    // Zeroed afresh each frame, so count changes the game makes here never reach the waiting
    // presses.
    GameInput held_back = {};
    GameInput* input = answered ? &core->input : &held_back;
    const bool going_on = hooks->run_game
                              ? hooks->run_game(hooks->context, game, core, dt, input)
                              : game->frame(core->game_memory, GAME_MEMORY_SIZE, dt, input, &core->services);
    // Must follow the game, whose cleared counts mark presses as used; run while input is held
    // back, it would expire an unseen press after 0.025 s.
    if (answered) input_frame_ran(&core->sources, &core->input, dt);
    if (hooks->after_game) hooks->after_game(hooks->context, dt, going_on);
    if (!going_on) return false;
    if (keeping) keep_world(keeping, now);
    return true;
}
