// Mute and volume, the player's: the gain on the mixed stream, the keys that
// change them, and sound.conf, the desktop's file of them.
//
// The volume is a percentage, 0 to 100 in steps of 10 by the keys (any whole
// number in the file), 100 by default. The gain follows the ear rather than
// the number: (volume / 100) squared, so 50 sounds about half as loud. At
// 100 and not muted the stream is left exactly as the mixer made it, bit for
// bit; muted, it is silence. The mixer (audio/mixer.h) knows none of this:
// the gain is applied to each buffer after mixing, by the build's device.
//
// sound.conf is written only when the player changes the sound with a key:
//     volume = 70
//     muted = no
// A line it does not know, or a value out of range, is reported in one line
// "file:line: why" and leaves that setting as it was. Pure: no SDL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_bindings.h"

constexpr int FULL_VOLUME = 100;
constexpr int VOLUME_STEP = 10;

struct SoundSettings {
    int32_t volume;  // 0..100
    bool muted;
};

SoundSettings default_sound_settings();

// The gain as a 16.16 fixed-point factor: 65536 at full volume, 0 muted.
int32_t sound_gain(SoundSettings settings);
// Scales count interleaved samples by gain (16.16), rounding toward zero; a
// gain of 65536 touches nothing.
void apply_sound_gain(int16_t* samples, size_t count, int32_t gain);

// The platform's sound keys; they never reach the game.
enum SoundKey { SoundKey_None, SoundKey_Mute, SoundKey_Quieter, SoundKey_Louder };
// The settings after one press of key: mute toggles, quieter and louder step
// the volume by VOLUME_STEP within 0..100 (and unmute).
SoundSettings after_sound_key(SoundSettings settings, SoundKey key);

// Reads sound.conf's text over settings; returns the number of bad lines.
int read_sound_settings(SoundSettings* settings, const char* text, size_t size, const char* file,
                        ReportLine* report);
// The file's text for settings, with its heading comment; returns its length
// (text is cut to size).
size_t format_sound_settings(SoundSettings settings, char* text, size_t size);
