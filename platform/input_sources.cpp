// Sources of the game's buttons and how they combine; see input_sources.h.
#include "platform/input_sources.h"

namespace {

constexpr uint32_t bit(int button) {
    return 1u << button;
}

// South, east, west, north, Back and Start (only the Escape chord), the
// D-pad; the rest drive nothing.
const PadBindings DEFAULT_PAD_BINDINGS = {{bit(GameButton_Z), bit(GameButton_X), bit(GameButton_X),
                                           bit(GameButton_S), 0, 0, bit(GameButton_Up), bit(GameButton_Down),
                                           bit(GameButton_Left), bit(GameButton_Right)}};

const uint32_t* pad_targets(const InputSources* sources) {
    return (sources->pad_bindings ? sources->pad_bindings : &DEFAULT_PAD_BINDINGS)->targets;
}

const int STICK_TARGET[StickDirection_Count] = {GameButton_Left, GameButton_Right, GameButton_Up,
                                                GameButton_Down};

const int TOUCH_TARGET[TouchControl_Count] = {GameButton_Left, GameButton_Right, GameButton_Up,
                                              GameButton_Down, GameButton_Z,     GameButton_X,
                                              GameButton_S};

const float STICK_PRESS = 0.5f;
const float STICK_RELEASE = 1.0f / 3.0f;

bool pad_holds(const PadSources* pad, const uint32_t* targets, int index) {
    for (int b = 0; b < PadButton_Count; ++b)
        if (pad->buttons[b] && (targets[b] & bit(index)) != 0) return true;
    for (int d = 0; d < StickDirection_Count; ++d)
        if (pad->stick[d] && STICK_TARGET[d] == index) return true;
    return index == GameButton_Escape && pad->buttons[PadButton_Back] && pad->buttons[PadButton_Start];
}

// Longer than a fixed step (1/60 s), with room for the game's float
// accumulator: wherever steps run, frames after a press's first adding up
// to this have run one, so only where none runs does the wait end by time.
const double PRESS_WAIT_SECONDS = 1.5 / 60.0;

// The keyboard's rule, applied to the combined state, except that a release
// waits while the game has not used its press.
void fold(InputSources* sources, GameInput* input, int index) {
    if (index < 0 || index >= GAME_BUTTON_COUNT) return;
    bool down = sources_hold(sources, index);
    ButtonState* button = game_button(input, index);
    if (button->ended_down == down) return;
    if (down) {
        sources->unused_press[index] = true;
        sources->press_seen[index] = false;
        sources->press_wait[index] = 0.0;
    } else if (sources->unused_press[index]) {
        return;
    }
    button->ended_down = down;
    button->half_transitions += 1;
}

bool valid_slot(int slot) {
    return slot >= 0 && slot < PAD_SLOT_COUNT;
}

// Held from `STICK_PRESS` on, let go below `STICK_RELEASE`; a NaN lets go.
bool stick_holds(bool was_held, float travel) {
    if (travel >= STICK_PRESS) return true;
    if (!(travel >= STICK_RELEASE)) return false;
    return was_held;
}

}  // namespace

PadBindings default_pad_bindings() {
    return DEFAULT_PAD_BINDINGS;
}

ButtonState* game_button(GameInput* input, int index) {
    static ButtonState GameInput::*const NAMED[NAMED_BUTTON_COUNT] = {
        &GameInput::key_left, &GameInput::key_right, &GameInput::key_up,
        &GameInput::key_down, &GameInput::key_z,     &GameInput::key_x,
        &GameInput::key_s,    &GameInput::key_a,     &GameInput::key_escape,
    };
    if (index < NAMED_BUTTON_COUNT) return &(input->*NAMED[index]);
    return &input->function_keys[index - NAMED_BUTTON_COUNT];
}

bool sources_hold(const InputSources* sources, int index) {
    if (index < 0 || index >= GAME_BUTTON_COUNT) return false;
    if (sources->keys[index]) return true;
    const uint32_t* targets = pad_targets(sources);
    for (const PadSources& pad : sources->pads)
        if (pad_holds(&pad, targets, index)) return true;
    for (int c = 0; c < TouchControl_Count; ++c)
        if (sources->touch[c] && TOUCH_TARGET[c] == index) return true;
    return false;
}

void set_key_source(InputSources* sources, GameInput* input, int button, bool down) {
    if (button < 0 || button >= GAME_BUTTON_COUNT) return;
    sources->keys[button] = down;
    fold(sources, input, button);
}

void set_pad_button(InputSources* sources, GameInput* input, int slot, PadButton button, bool down) {
    if (!valid_slot(slot) || button < 0 || button >= PadButton_Count) return;
    sources->pads[slot].buttons[button] = down;
    uint32_t targets = pad_targets(sources)[button];
    for (int index = 0; index < GAME_BUTTON_COUNT; ++index)
        if ((targets & bit(index)) != 0) fold(sources, input, index);
    if (button == PadButton_Back || button == PadButton_Start) fold(sources, input, GameButton_Escape);
}

void set_pad_axis(InputSources* sources, GameInput* input, int slot, PadAxis axis, float position) {
    if (!valid_slot(slot) || axis < 0 || axis >= PadAxis_Count) return;
    bool* stick = sources->pads[slot].stick;
    StickDirection negative = axis == PadAxis_LeftX ? StickDirection_Left : StickDirection_Up;
    StickDirection positive = axis == PadAxis_LeftX ? StickDirection_Right : StickDirection_Down;
    stick[negative] = stick_holds(stick[negative], -position);
    stick[positive] = stick_holds(stick[positive], position);
    fold(sources, input, STICK_TARGET[negative]);
    fold(sources, input, STICK_TARGET[positive]);
}

void apply_pad_reading(InputSources* sources, GameInput* input, int slot, const PadReading* reading) {
    for (int b = 0; b < PadButton_Count; ++b)
        set_pad_button(sources, input, slot, static_cast<PadButton>(b), reading->buttons[b]);
    for (int a = 0; a < PadAxis_Count; ++a)
        set_pad_axis(sources, input, slot, static_cast<PadAxis>(a), reading->axes[a]);
}

void use_pad_bindings(InputSources* sources, GameInput* input, const PadBindings* bindings) {
    sources->pad_bindings = bindings;
    for (int index = 0; index < GAME_BUTTON_COUNT; ++index) fold(sources, input, index);
}

void release_pad(InputSources* sources, GameInput* input, int slot) {
    if (!valid_slot(slot)) return;
    sources->pads[slot] = PadSources{};
    for (int index = 0; index < GAME_BUTTON_COUNT; ++index) fold(sources, input, index);
}

void set_touch_control(InputSources* sources, GameInput* input, int control, bool down) {
    if (control < 0 || control >= TouchControl_Count) return;
    sources->touch[control] = down;
    fold(sources, input, TOUCH_TARGET[control]);
}

void release_touch_controls(InputSources* sources, GameInput* input) {
    for (int c = 0; c < TouchControl_Count; ++c) set_touch_control(sources, input, c, false);
}

void input_frame_ran(InputSources* sources, GameInput* input, double dt) {
    for (int index = 0; index < GAME_BUTTON_COUNT; ++index) {
        if (!sources->unused_press[index]) continue;
        // The first frame's time is not counted: on the title it is the one
        // that starts play, and the next one's step is what uses the press.
        if (sources->press_seen[index] && dt > 0.0) sources->press_wait[index] += dt;
        sources->press_seen[index] = true;
        // The press raised the count; only taking it in sets it back to 0
        // (a fixed step, a debug key, the platform's F11).
        bool used = game_button(input, index)->half_transitions == 0;
        if (!used && !(sources->press_wait[index] >= PRESS_WAIT_SECONDS)) continue;
        sources->unused_press[index] = false;
        fold(sources, input, index);
    }
}
