// Which sources hold each button of GameInput, and the one rule that turns
// them into the buttons' states.
//
// A button is down while any of its sources is down: its key, a pad button
// that maps to it on any pad, a pad's left stick, or for Escape, Back and
// Start held together on one pad. Each change of a source folds the combined
// state into the button by the keyboard's rule: the count grows only when
// that combined state really changes. So pressing z while A is held is not a
// new press, and letting go of one of two held sources is not a release.
//
// Each on-screen touch control is a source of its own too (Left, Right,
// Up, Down, Jump on z, Anchor on x, Reel on s): the page decides which
// controls the fingers hold, this only folds them in beside keys and pads.
//
// No press is lost: a release waits until the game has used the press. The
// game takes a press in by clearing its count, at the end of each fixed step
// or when a debug key (or the platform's F11) acts on it. A frame shorter
// than a step may run no step, so the frame that sees a quick tap may leave
// it to a later one (a 120 or 144 Hz display, animation frames that bunch
// up). input_frame_ran, after each frame, lets a held-back release through
// once the button's count is found at zero, or, where no step runs to clear
// it (the title, the death screen), once the frames after the first that saw
// the press have run a step and a half. The game's rules see an ordinary
// press, held until it was used.
//
// Pads (gamepad columns of the controls table, packaging/controls.tsv):
//   D-pad and left stick  -> Left, Right, Up, Down
//   A / south             -> z        X / west, B / east -> x
//   Y / north             -> s        Back + Start on one pad -> Escape
// The other buttons drive nothing. That is the default PadBindings; a
// player's own (pads.conf, pad_bindings.h) may move the buttons of the seven
// actions, never the stick or the Back + Start chord.
// The stick's axes count each on their own: a direction is held from half
// its travel on and let go below a third of it; in between it stays as it
// was, so a resting stick's noise or one near the threshold never flickers. A
// stick pushed far along a diagonal holds both of its directions, like two
// arrow keys.
//
// Pure on purpose: no SDL here. A pad is a slot number and plain values
// (buttons down or up, axes from -1 to 1 with negative left and up), so the
// desktop's SDL game controllers and the browser's Gamepad API feed it the
// same way. It does not decide which pad gets which slot, read any device,
// or ever clear a count: the counts are the game's to clear.
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

// Buttons are numbered in GameInput's order: the nine named keys, then
// F1..F12 as GameButton_F1 + 0..11.
enum GameButton {
    GameButton_Left,
    GameButton_Right,
    GameButton_Up,
    GameButton_Down,
    GameButton_Z,
    GameButton_X,
    GameButton_S,
    GameButton_A,
    GameButton_Escape,
    GameButton_F1,
};
constexpr int GAME_BUTTON_COUNT = NAMED_BUTTON_COUNT + FUNCTION_KEY_COUNT;
// Pads held at once; a pad beyond these drives nothing.
constexpr int PAD_SLOT_COUNT = 8;

// A pad's buttons by position, as SDL names them; the number after each is
// the button's index in the Gamepad API's standard layout (the last six
// have none). Guide is not here: it is the system's.
enum PadButton {
    PadButton_South,          // A, 0
    PadButton_East,           // B, 1
    PadButton_West,           // X, 2
    PadButton_North,          // Y, 3
    PadButton_Back,           // 8
    PadButton_Start,          // 9
    PadButton_DpadUp,         // 12
    PadButton_DpadDown,       // 13
    PadButton_DpadLeft,       // 14
    PadButton_DpadRight,      // 15
    PadButton_LeftShoulder,   // 4
    PadButton_RightShoulder,  // 5
    PadButton_LeftStick,      // 10
    PadButton_RightStick,     // 11
    PadButton_Misc1,
    PadButton_Paddle1,
    PadButton_Paddle2,
    PadButton_Paddle3,
    PadButton_Paddle4,
    PadButton_Touchpad,
    PadButton_Count
};

// The left stick (axes 0 and 1 of the standard layout): -1 is full left
// (or up), 1 full right (or down).
enum PadAxis { PadAxis_LeftX, PadAxis_LeftY, PadAxis_Count };

enum StickDirection {
    StickDirection_Left,
    StickDirection_Right,
    StickDirection_Up,
    StickDirection_Down,
    StickDirection_Count
};

struct PadSources {
    bool buttons[PadButton_Count];
    bool stick[StickDirection_Count];  // after the hysteresis
};

// The game buttons each pad button drives, bit b for GameButton b, on every
// pad. Back and Start drive the Escape chord whatever this says.
struct PadBindings {
    uint32_t targets[PadButton_Count];
};
static_assert(GAME_BUTTON_COUNT <= 32, "a pad button's targets are one word");

// The table above.
PadBindings default_pad_bindings();

// The on-screen controls of a touch screen, each driving one button.
enum TouchControl {
    TouchControl_Left,
    TouchControl_Right,
    TouchControl_Up,
    TouchControl_Down,
    TouchControl_Jump,    // z
    TouchControl_Anchor,  // x
    TouchControl_Reel,    // s
    TouchControl_Count
};

// Zero-filled means nothing is held, on the default pad buttons.
struct InputSources {
    const PadBindings* pad_bindings;  // null: default_pad_bindings()
    bool keys[GAME_BUTTON_COUNT];
    PadSources pads[PAD_SLOT_COUNT];
    bool touch[TouchControl_Count];
    // Down, and not yet used by the game: a release now waits.
    bool unused_press[GAME_BUTTON_COUNT];
    // Whether a frame has seen that press, and the seconds of the frames
    // after the first that did.
    bool press_seen[GAME_BUTTON_COUNT];
    double press_wait[GAME_BUTTON_COUNT];
};

// One pad as a poller reads it in one go (the browser, or a pad just opened).
struct PadReading {
    bool buttons[PadButton_Count];
    float axes[PadAxis_Count];
};

// Button `index` of the record, in the order above.
ButtonState* game_button(GameInput* input, int index);

// Whether any source holds button `index`.
bool sources_hold(const InputSources* sources, int index);

// Each of these records one source's new state and folds the buttons it
// drives. Out-of-range buttons and slots are ignored.
void set_key_source(InputSources* sources, GameInput* input, int button, bool down);
void set_pad_button(InputSources* sources, GameInput* input, int slot, PadButton button, bool down);
void set_pad_axis(InputSources* sources, GameInput* input, int slot, PadAxis axis, float position);
// Everything at once, in button then axis order; unchanged values change nothing.
void apply_pad_reading(InputSources* sources, GameInput* input, int slot, const PadReading* reading);
// The pads' buttons from now on (null: the defaults); buttons held now
// follow at once.
void use_pad_bindings(InputSources* sources, GameInput* input, const PadBindings* bindings);
// A pad that went away lets go of all it held.
void release_pad(InputSources* sources, GameInput* input, int slot);
// One touch control held (by any number of fingers) or let go; an unknown
// control is ignored.
void set_touch_control(InputSources* sources, GameInput* input, int control, bool down);
// Every touch control let go at once (a cancelled touch, a lost focus).
void release_touch_controls(InputSources* sources, GameInput* input);
// After each call of the game's frame, with the dt it was given: a release
// held back for a press the game has now used, or has had its time for,
// comes through.
void input_frame_ran(InputSources* sources, GameInput* input, double dt);
