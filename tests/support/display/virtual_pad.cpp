// An in-process gamepad for tests; see virtual_pad.h.
#include "tests/support/display/virtual_pad.h"

#include <cstdio>

// Attaching yields a device index, while the state setters need an open handle, so both steps
// happen here. A negative index skips the open and leaves the caller's null handle in place to
// signal failure.
bool attach_virtual_pad(VirtualPad* pad, const char* name, char* error, int error_size) {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    int device_index = SDL_JoystickAttachVirtualEx(&desc);
    if (device_index >= 0) pad->joystick = SDL_JoystickOpen(device_index);
    if (!pad->joystick) {
        snprintf(error, error_size, "%s", SDL_GetError());
        return false;
    }
    // Device indices shift as joysticks come and go; the instance id stays with this one, so
    // detaching can find it again.
    pad->id = SDL_JoystickInstanceID(pad->joystick);
    return true;
}

void press_pad_button(VirtualPad* pad, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void tilt_pad_axis(VirtualPad* pad, SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(pad->joystick, axis, value);
}

// Calling this twice is harmless, because the handle is null after the first call.
void detach_virtual_pad(VirtualPad* pad) {
    if (!pad->joystick) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Detaching takes an index, so the pad's current one is looked up by instance id.
        if (SDL_JoystickGetDeviceInstanceID(i) == pad->id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(pad->joystick);
    pad->joystick = nullptr;
}
