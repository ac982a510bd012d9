// The browser's audio output: the mixer's 48 kHz stereo 16-bit stream handed
// to Web Audio in 2048-frame buffers.
//
// Once per animation frame the platform pumps the output: the mixer fills
// each buffer (mix_audio, as SDL's callback does on the desktop) and each is
// scheduled on the context's clock right after the one before, as far ahead
// as two frames or two buffers, whichever is longer (at most a second). The
// browser's main thread may be late, so nothing is played from it directly:
// a late frame leaves a gap of silence, never a repeated buffer, and the
// stream restarts a tenth of a second ahead after a gap (or the start).
// Where the browser runs its context at another rate, Web Audio itself
// resamples the 48 kHz buffers. A page may start audio only after a user gesture: the
// context starts suspended and resume_web_audio (called from a key or pointer
// handler) starts it; nothing is mixed while it is suspended, so a sound
// started before then is heard from its first sample. Without Web Audio the
// game runs silent after one line on standard error.
#pragma once

// Opens the context; does not start it.
void open_web_audio();
// Starts a suspended context; must run inside a user-gesture event handler.
void resume_web_audio();
// Mixes and schedules the buffers due; frame_seconds is the last frame's dt.
void pump_web_audio(double frame_seconds);
