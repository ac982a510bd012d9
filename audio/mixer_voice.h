// The mixer's voice table, shared by play_sound on the main thread and
// mix_audio on SDL's audio thread without a lock.
//
// The clip address is the hand-over token: null means the voice belongs to
// play_sound, non-null that it belongs to mix_audio. Every store to it is a
// release and every load an acquire, so the fields written before a store are
// seen complete by whoever loads the address after it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/game_platform.h"

constexpr int MIXER_VOICE_COUNT = 16;

struct MixerVoice {
    uint32_t position;  // index of the next sample to play
    // The clip's length and samples as they were when the sound started. The
    // mixer reads these, never the caller's record, so the game may rewrite
    // its SoundClip (an asset reload) while the voice plays: the voice ends
    // the sound it began, in a sample buffer that is never freed.
    uint32_t sample_count;
    const int16_t* samples;
    std::atomic<const SoundClip*> clip;
};

// Named in a namespace of its own: a bare `voices` among the program's
// globals would say nothing of whose they are.
namespace mixer {
extern MixerVoice voices[MIXER_VOICE_COUNT];
}
