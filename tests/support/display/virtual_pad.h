// A gamepad that exists only inside this process: SDL's virtual joystick,
// described as a game controller with every standard button and axis, so
// SDL's own controller mapping applies to it as to a real pad. Its raw
// button and axis numbers are SDL's controller numbers (SDL lays a virtual
// controller out in that order), so tests press "A" and tilt "left x".
//
// Changes reach the event queue on the next event pump, as a real pad's do.
// Needs SDL's joystick subsystem up (the game controller subsystem brings it).
#pragma once

#include <SDL.h>

#include <cstdint>

struct VirtualPad {
    SDL_Joystick* joystick = nullptr;  // our own handle, for setting its state
    SDL_JoystickID id = -1;
};

// False, with SDL's error in `error`, when SDL would not attach one.
bool attach_virtual_pad(VirtualPad* pad, const char* name, char* error, int error_size);
void press_pad_button(VirtualPad* pad, SDL_GameControllerButton button, bool down);
void tilt_pad_axis(VirtualPad* pad, SDL_GameControllerAxis axis, int16_t value);
// Unplugs it: SDL then sends the removal events.
void detach_virtual_pad(VirtualPad* pad);
