// The browser's audio output: the mixer's 48 kHz stereo 16-bit stream handed
// to Web Audio in 512-frame buffers (10.7 ms).
//
// Once per animation frame the platform pumps the output: the mixer fills
// 512-frame buffers (mix_audio, as SDL's callback does on the desktop) and
// each is scheduled on the context's clock right after the one before, until
// the queue reaches two frames ahead of now (at least two buffers), but never
// more than MAX_AUDIO_LEAD_SECONDS (0.1 s, about 9 buffers). A sound the game starts is mixed into the
// next buffer queued, so the lead is how late it is heard: at 60 frames a
// second about 35-45 ms. The bound of 0.1 s: a frame slower than that is a
// stall, not a frame rate, and queueing for it would make every later sound
// as late; a stall leaves a gap of silence instead (never a repeated
// buffer), and the stream restarts two buffers ahead of now after a gap (or
// the start, or restart_web_audio after a hidden tab), so the queue never
// fills in a burst.
// Where the browser runs its context at another rate, Web Audio itself
// resamples the 48 kHz buffers. A page may start audio only after a user gesture: the
// context starts suspended and resume_web_audio (called from a key or pointer
// handler) starts it; nothing is mixed while it is suspended, so a sound
// started before then is heard from its first sample. Without Web Audio the
// game runs silent after one line on standard error. Module.quilletAudio
// shows the state to tests: lead (seconds queued after the last pump),
// queued (buffers that pump scheduled) and clock (the context's time that
// pump measured the lead from).
#pragma once

// Opens the context; does not start it.
void open_web_audio();
// Starts a suspended context; must run inside a user-gesture event handler.
void resume_web_audio();
constexpr double MAX_AUDIO_LEAD_SECONDS = 0.1;

// Mixes and schedules the buffers due; frame_seconds is the last frame's dt.
void pump_web_audio(double frame_seconds);
// The next pump starts the stream afresh, one buffer ahead of now.
void restart_web_audio();
