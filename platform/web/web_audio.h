// The browser's audio output: the mixer's 48 kHz stereo 16-bit stream handed
// to Web Audio in 512-frame buffers (10.7 ms).
//
// Once per animation frame the platform pumps the output: the mixer fills
// 512-frame buffers (mix_audio, as SDL's callback does on the desktop) and
// each goes to the audio worklet (audio_output_worklet.js), which the
// browser's audio thread pulls from, until the queue reaches two frames
// ahead of what it has played (at least two buffers), but never more than
// MAX_AUDIO_LEAD_SECONDS (0.1 s, about 9 buffers). A sound the game starts
// is mixed into the next buffer queued, so the lead is how late it is heard:
// at 60 frames a second about 35-45 ms. The bound of 0.1 s: a frame slower
// than that is a stall, not a frame rate, and queueing for it would make
// every later sound as late; a stall leaves a gap of silence instead (never
// a repeated buffer). restart_web_audio (after a hidden tab) drops what is
// queued, so the queue never fills in a burst.
// A page that cannot load the worklet (no AudioWorklet, or an insecure
// origin) schedules each buffer on the context's clock right after the one
// before, restarting two buffers ahead of now after a gap. Nothing is mixed
// until the worklet has loaded or failed to.
// Where the browser runs its context at another rate, Web Audio itself
// resamples the 48 kHz buffers. A page may start audio only after a user gesture: the
// context is made by the first resume_web_audio (called from a key, pointer
// or touch handler), which starts it; making one holds the page for a tenth
// of a second or more where the browser has no audio device at hand, so a
// page that is only looked at never pays for it. Nothing is mixed before
// the context runs, so a sound started before then is heard from its first
// sample. Without Web Audio the
// game runs silent after one line on standard error. Module.quilletAudio
// shows the state to tests: worklet (the node, or null), lead (seconds
// queued after the last pump), queued (buffers that pump scheduled) and
// clock (where that pump measured the lead from: what the worklet had
// played, or the context's time).
#pragma once

#include <cstdint>

// Opens the context the first time, then starts it if it is suspended; must
// run inside a user-gesture event handler.
void resume_web_audio();
constexpr double MAX_AUDIO_LEAD_SECONDS = 0.1;

// Mixes and schedules the buffers due; frame_seconds is the last frame's dt.
void pump_web_audio(double frame_seconds);
// Drops what is queued; the next pump starts the stream afresh.
void restart_web_audio();
// Stops the output while the player is away (away_pause.h); resume_web_audio
// starts it again.
void suspend_web_audio();
// The player's gain (sound_settings.h, 16.16) on every buffer mixed from
// now on; 65536, the default, leaves the mix untouched.
void set_web_audio_gain(int32_t gain);
