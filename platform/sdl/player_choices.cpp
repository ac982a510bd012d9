// What the desktop does around the game for the player; see player_choices.h.
#include "platform/sdl/player_choices.h"

#include "platform/pause_overlay.h"
#include "platform/sdl/player_settings.h"
#include "platform/sdl/sdl_audio_device.h"
#include "renderer/renderer.h"

namespace {

// Maps a press to a sound key. Bound keys are ruled out first, so a player who gives m to an
// action loses mute on it. A held m counts once, since repeats would flip mute back and forth,
// while the volume keys go on stepping as they repeat.
SoundKey sound_key_of(const Keyboard* keyboard, SDL_Keycode key_code, bool repeat) {
    // A key the player gave an action is that action's.
    if (key_is_bound(&keyboard->bindings, static_cast<uint32_t>(key_code))) return SoundKey_None;
    switch (key_code) {
        case SDLK_m:
            return repeat ? SoundKey_None : SoundKey_Mute;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return SoundKey_Quieter;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return SoundKey_Louder;
        default:
            return SoundKey_None;
    }
}

// Feeds one event to the away state and acts only when that reports a change, so a second event
// that alters nothing does not release keys or touch the audio again.
void change_away(PlayerChoices* choices, AwayEvent away_event, InputSources* sources, GameInput* input) {
    switch (note_away_event(&choices->away, away_event)) {
        case AwayChange_Paused:
            // A key held at the pause is let go here, so a key-up that never reaches this window
            // cannot leave its button down.
            release_bound_keys(&choices->keyboard.bindings, &choices->keyboard.held, sources, input);
            SDL_PauseAudio(1);
            // Lets the main loop through for one more frame, over which draw_pause_if_due lays the
            // overlay; after that wait_while_paused holds the loop.
            choices->pause_drawn = false;
            break;
        case AwayChange_Resumed:
            SDL_PauseAudio(0);
            choices->resumed = true;
            break;
        case AwayChange_None:
            break;
    }
}

// No game frame is drawn on this path, so black stands in for it. It swaps by itself because the
// main loop skips its own swap after wait_while_paused returns true.
void redraw_paused_over_black(SDL_Window* window) {
    DrawCommand clear = {};
    clear.kind = DrawCommandKind_Clear;
    clear.clear.color = DrawColor{0.0f, 0.0f, 0.0f, 1.0f};
    renderer_draw(&clear, 1);
    draw_pause_overlay(renderer_draw);
    SDL_GL_SwapWindow(window);
}

}  // namespace

// Needs the audio device already open, as it sets the gain; run_platform calls it after start_up
// for that reason.
void start_player_choices(PlayerChoices* choices, InputSources* sources, GameInput* input) {
    *choices = PlayerChoices{};
    load_keyboard_settings(&choices->keyboard);
    choices->pads = load_pad_settings();
    use_pad_bindings(sources, input, &choices->pads);
    choices->sound = load_sound_settings();
    set_audio_device_gain(sound_gain(choices->sound));
}

// True means the event is used up and handle_event stops there; false passes it on to the loop's
// own switch, as for pads, quitting and resizing.
bool player_choices_event(PlayerChoices* choices, const SDL_Event* event, InputSources* sources,
                          GameInput* input) {
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& key = event->key.keysym;
            if (event->type == SDL_KEYDOWN) {
                // Comes before the key is looked up, so a press that ends a pause still works as a
                // sound key or button.
                change_away(choices, AwayEvent_PlayerActed, sources, input);
                SoundKey sound_key = sound_key_of(&choices->keyboard, key.sym, event->key.repeat != 0);
                if (sound_key != SoundKey_None) {
                    choices->sound = after_sound_key(choices->sound, sound_key);
                    set_audio_device_gain(sound_gain(choices->sound));
                    // The player's own act: the one time the file is written.
                    save_sound_settings(choices->sound);
                    return true;
                }
            }
            keyboard_event_to_sources(&choices->keyboard, sources, input, event->type, key.sym, key.scancode);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            change_away(choices, AwayEvent_PlayerActed, sources, input);
            return true;
        case SDL_WINDOWEVENT:
            switch (event->window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    change_away(choices, AwayEvent_FocusLost, sources, input);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    change_away(choices, AwayEvent_FocusGained, sources, input);
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    change_away(choices, AwayEvent_Hidden, sources, input);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    change_away(choices, AwayEvent_Shown, sources, input);
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    if (choices->away.paused) choices->pause_drawn = false;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The loop refits the renderer; the overlay follows.
                    if (choices->away.paused) choices->pause_drawn = false;
                    return false;
                default:
                    return false;
            }
        default:
            return false;
    }
}

// True makes the main loop start over without a frame step. Without player choices the record
// stays zeroed, so this returns false at once.
bool wait_while_paused(PlayerChoices* choices, SDL_Window* window, HandleEvent* handle) {
    if (!choices->away.paused || !choices->pause_drawn) return false;
    SDL_Event event;
    // Bounded, so SIGTERM's flag is looked at four times a second.
    if (SDL_WaitEventTimeout(&event, 250)) {
        // Draining stops as soon as an event ends the pause; the rest of the queue is left to the
        // main loop's poll.
        handle(&event);
        while (choices->away.paused && SDL_PollEvent(&event)) handle(&event);
    }
    // An expose or size change handled above cleared pause_drawn, so the overlay is drawn again
    // before the next wait.
    if (choices->away.paused && !choices->pause_drawn) {
        redraw_paused_over_black(window);
        choices->pause_drawn = true;
    }
    return true;
}

// Must run between the frame step and the swap, so that the overlay lands on the finished frame.
void draw_pause_if_due(PlayerChoices* choices) {
    if (!choices->away.paused || choices->pause_drawn) return;
    draw_pause_overlay(renderer_draw);
    choices->pause_drawn = true;
}

// Reading clears the flag, so each resume resets the frame clock once and the time away never
// enters dt.
bool take_resume(PlayerChoices* choices) {
    bool resumed = choices->resumed;
    choices->resumed = false;
    return resumed;
}
