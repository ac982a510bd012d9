// SDL game controllers feeding the button sources; see gamepads.h.
#include "platform/sdl/gamepads.h"

#include <cstdio>
#include <cstring>

namespace {

// SDL's button for each PadButton, in PadButton's order.
const SDL_GameControllerButton SDL_BUTTON_OF[PadButton_Count] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,
    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

// Indexed by PadAxis, as the table above is by PadButton. An SDL axis not listed here, such as the
// right stick's or a trigger's, gets -1 from pad_axis_of and its motion is dropped.
const SDL_GameControllerAxis SDL_AXIS_OF[PadAxis_Count] = {SDL_CONTROLLER_AXIS_LEFTX,
                                                           SDL_CONTROLLER_AXIS_LEFTY};

// Searches the table backwards, from SDL's button to its index. Index 0 is a real button, so
// callers must test for >= 0; a button not in the table, such as guide, gives -1.
int pad_button_of(uint8_t sdl_button) {
    for (int b = 0; b < PadButton_Count; ++b)
        if (SDL_BUTTON_OF[b] == sdl_button) return b;
    return -1;
}

int pad_axis_of(uint8_t sdl_axis) {
    for (int a = 0; a < PadAxis_Count; ++a)
        if (SDL_AXIS_OF[a] == sdl_axis) return a;
    return -1;
}

// SDL's axes run from -32768 to 32767.
float axis_travel(int16_t value) {
    // Dividing by 32767 makes a full push exactly 1.0, but -32768 comes to about -1.00003, hence
    // the clamp on the negative side.
    float travel = value / 32767.0f;
    return travel < -1.0f ? -1.0f : travel;
}

// The controller test matters as much as the id: an empty slot still holds an id, either the zero
// from start_gamepads or that of a pad since closed, and must not match by it.
int slot_of(const Gamepads* pads, SDL_JoystickID id) {
    for (int slot = 0; slot < PAD_SLOT_COUNT; ++slot)
        if (pads->controllers[slot] && pads->instance_ids[slot] == id) return slot;
    return -1;
}

// device_index is a position in SDL's present list of devices, not the lasting instance id by
// which the slots are searched.
void open_pad(Gamepads* pads, InputSources* sources, GameInput* input, int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    // Pads present at start-up are opened there and announced again by an
    // added event; one slot each.
    if (slot_of(pads, SDL_JoystickGetDeviceInstanceID(device_index)) >= 0) return;
    // The lowest free slot is taken, so a pad plugged in after another was removed can fill the
    // gap it left.
    int slot = 0;
    while (slot < PAD_SLOT_COUNT && pads->controllers[slot]) ++slot;
    if (slot == PAD_SLOT_COUNT) {
        // SDL may have no name for the device, and a null must not reach %s.
        const char* name = SDL_GameControllerNameForIndex(device_index);
        fprintf(stderr, "Gamepad '%s' is not used: %d pads are in use already\n", name ? name : "?",
                PAD_SLOT_COUNT);
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        fprintf(stderr, "Gamepad could not be opened: %s\n", SDL_GetError());
        return;
    }
    pads->controllers[slot] = controller;
    pads->instance_ids[slot] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A pad plugged in with a button held or the stick pushed starts out so.
    PadReading reading = {};
    for (int b = 0; b < PadButton_Count; ++b)
        reading.buttons[b] = SDL_GameControllerGetButton(controller, SDL_BUTTON_OF[b]) != 0;
    for (int a = 0; a < PadAxis_Count; ++a)
        reading.axes[a] = axis_travel(SDL_GameControllerGetAxis(controller, SDL_AXIS_OF[a]));
    apply_pad_reading(sources, input, slot, &reading);
}

// The removal of a pad that never got a slot, because all were in use or opening it failed, ends
// at the slot test.
void close_pad(Gamepads* pads, InputSources* sources, GameInput* input, SDL_JoystickID id) {
    int slot = slot_of(pads, id);
    if (slot < 0) return;
    // SDL itself lets go of a removed pad's buttons and centres its axes
    // before it announces the removal; the slot's release does not count on it.
    release_pad(sources, input, slot);
    SDL_GameControllerClose(pads->controllers[slot]);
    pads->controllers[slot] = nullptr;
}

}  // namespace

// Clears pads without closing anything, so it must not be called on one that holds open
// controllers. The clearing comes before init so that after a failure the other functions find no
// pads and available false.
bool start_gamepads(Gamepads* pads, InputSources* sources, GameInput* input, InitSubSystemFunction* init) {
    memset(pads, 0, sizeof *pads);
    if (init(SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "Gamepads are not available (%s); playing with the keyboard\n", SDL_GetError());
        return false;
    }
    pads->available = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_pad(pads, sources, input, i);
    return true;
}

void handle_gamepad_event(Gamepads* pads, InputSources* sources, GameInput* input, const SDL_Event* event) {
    if (!pads->available) return;
    switch (event->type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL gives which two meanings: a device index when a pad is added, an instance id
            // when one is removed.
            open_pad(pads, sources, input, event->cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_pad(pads, sources, input, event->cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Either lookup may fail, for a pad without a slot or a button outside the table, and
            // the event is then ignored.
            int slot = slot_of(pads, event->cbutton.which);
            int button = pad_button_of(event->cbutton.button);
            if (slot >= 0 && button >= 0)
                set_pad_button(sources, input, slot, static_cast<PadButton>(button),
                               event->cbutton.state == SDL_PRESSED);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int slot = slot_of(pads, event->caxis.which);
            int axis = pad_axis_of(event->caxis.axis);
            if (slot >= 0 && axis >= 0)
                set_pad_axis(sources, input, slot, static_cast<PadAxis>(axis),
                             axis_travel(event->caxis.value));
            break;
        }
        default:
            break;
    }
}

uint32_t sdl_pad_button_from_name(const char* name) {
    SDL_GameControllerButton sdl = SDL_GameControllerGetButtonFromString(name);
    // Back and start are in the button table and would pass as bindable without this test; guide
    // is not, and would be reported as unknown rather than reserved.
    if (sdl == SDL_CONTROLLER_BUTTON_BACK || sdl == SDL_CONTROLLER_BUTTON_START ||
        sdl == SDL_CONTROLLER_BUTTON_GUIDE)
        return KEY_RESERVED;
    // The shift by one leaves 0 for an unknown name: SDL's B is at index 1 and returns 2, while -1
    // becomes 0.
    int button = sdl == SDL_CONTROLLER_BUTTON_INVALID ? -1 : pad_button_of(static_cast<uint8_t>(sdl));
    return static_cast<uint32_t>(button + 1);
}

int open_gamepad_count(const Gamepads* pads) {
    int count = 0;
    for (SDL_GameController* controller : pads->controllers) count += controller != nullptr;
    return count;
}
