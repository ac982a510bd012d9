// The browser's audio output: the mixer's 48 kHz stereo 16-bit stream handed
// to Web Audio in 2048-frame buffers.
//
// A script processor node asks for each buffer and mix_audio fills it, the
// way SDL's callback does on the desktop; the samples are converted to the
// float range Web Audio takes and nothing else is done to them. When the
// browser will not run a context at 48 kHz, the stream is resampled linearly
// to the rate it gives. A page may start audio only after a user gesture, so
// the context starts suspended and resume_web_audio (called from a key or
// pointer handler) starts it. Opening never fails the game: without Web Audio
// the game runs silent after one line on standard error.
#pragma once

// Opens the context and connects the mixer; does not start it.
void open_web_audio();
// Starts a suspended context; must run inside a user-gesture event handler.
void resume_web_audio();
