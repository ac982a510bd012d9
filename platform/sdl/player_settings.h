// The player's settings files on the desktop: keys.conf and sound.conf in
// $XDG_CONFIG_HOME/quillet/ (~/.config/quillet/ when XDG_CONFIG_HOME is
// unset or empty). Their formats are in key_bindings.h and
// sound_settings.h.
//
// Two files, so that the one the game writes never touches the one the
// player writes: keys.conf is only ever read; sound.conf is written (whole,
// atomically) only when the player presses a sound key, and a file that is
// missing is never created otherwise. Each bad line is one line on standard
// error, "Quillet: <path>:<line>: <why>". No file, no folder, no HOME: the
// defaults, silently.
#pragma once

#include "platform/sdl/keyboard.h"
#include "platform/sound_settings.h"

// The defaults with keys.conf over them.
void load_keyboard_settings(Keyboard* keyboard);
// The defaults with sound.conf over them.
SoundSettings load_sound_settings();
// Writes sound.conf; a failure is one line on standard error.
void save_sound_settings(SoundSettings settings);
