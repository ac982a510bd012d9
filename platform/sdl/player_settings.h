// The player's settings files on the desktop: keys.conf, pads.conf and
// sound.conf in $XDG_CONFIG_HOME/quillet/ (~/.config/quillet/ when
// XDG_CONFIG_HOME is unset or empty; %APPDATA%\Quillet on Windows). Their
// formats are in key_bindings.h, pad_bindings.h and sound_settings.h.
//
// The file the game writes is never one the player writes: keys.conf and
// pads.conf are only ever read; sound.conf is written (whole,
// atomically) only when the player presses a sound key, and a file that is
// missing is never created otherwise. Each bad line is one line on standard
// error, "Quillet: <path>:<line>: <why>". No file, no folder, no HOME: the
// defaults, silently.
#pragma once

#include "platform/input_sources.h"
#include "platform/sdl/keyboard.h"
#include "platform/sound_settings.h"

// The defaults with keys.conf over them.
void load_keyboard_settings(Keyboard* keyboard);
// The default pad buttons with pads.conf over them.
PadBindings load_pad_settings();
// The defaults with sound.conf over them.
SoundSettings load_sound_settings();
// Writes sound.conf; a failure is one line on standard error.
void save_sound_settings(SoundSettings settings);
