// F1/F2 recording and looping of play; see looped_playback.h.
#include "platform/dev/looped_playback.h"

#include <cstdlib>
#include <cstring>

namespace {

// Acts once per press, like the game's own debug keys, and leaves the count
// at 0 so the game never sees the key.
bool take_press(ButtonState* button) {
    // Read before the count is zeroed, since pressed() needs a nonzero count; a key merely held on
    // later frames then gives false.
    bool fresh = pressed(*button);
    button->half_transitions = 0;
    return fresh;
}

void say(LoopedPlayback* p, const char* line) {
    fprintf(p->log, "dev: %s\n", line);
    fflush(p->log);
}

// Clearing the pointer lets the stop, loop and release paths all call this, whether or not a file
// is open.
void close_recording(LoopedPlayback* p) {
    if (p->recording) fclose(p->recording);
    p->recording = nullptr;
}

void start_recording(LoopedPlayback* p, const GameMemory* memory, uint64_t memory_size) {
    // The copy is kept between recordings and allocated anew only when the block size changes.
    if (!p->block_copy || p->block_size != memory_size) {
        free(p->block_copy);
        p->block_copy = static_cast<uint8_t*>(malloc(memory_size));
        // Size 0 after a failed malloc keeps the pair consistent, and the next F1 tries again.
        p->block_size = p->block_copy ? memory_size : 0;
    }
    if (!p->block_copy) {
        say(p, "no memory for a copy of the game block; not recording");
        return;
    }
    p->recording = fopen(p->recording_path, "wb");
    if (!p->recording || !write_recording_header(p->recording)) {
        close_recording(p);
        fprintf(p->log, "dev: cannot write the recording '%s'; not recording\n", p->recording_path);
        fflush(p->log);
        return;
    }
    // Runs before the game sees this frame, so the copy is the state the first recorded input acts
    // on. The mode changes only after every step that can fail, so a failure leaves play live.
    memcpy(p->block_copy, memory, memory_size);
    p->mode = PlaybackMode_Recording;
    fprintf(p->log, "dev: recording to '%s' (F1 loops it, F2 drops it)\n", p->recording_path);
    fflush(p->log);
}

void start_looping(LoopedPlayback* p) {
    // Closing flushes the buffered frames to disk; the read below needs them.
    close_recording(p);
    char error[256] = "";
    if (!read_recording(p->recording_path, &p->frames, error, sizeof error)) {
        fprintf(p->log, "dev: cannot read the recording back (%s); live play\n", error);
        fflush(p->log);
        p->mode = PlaybackMode_Live;
        return;
    }
    // Looping indexes frames[0] and takes a remainder by the frame count, so an empty list must
    // not get that far.
    if (p->frames.empty()) {
        looped_playback_stop(p, "the recording holds no frame");
        return;
    }
    p->mode = PlaybackMode_Looping;
    p->next_frame = 0;
    fprintf(p->log, "dev: looping %zu recorded frames (F2 returns to live play)\n", p->frames.size());
    fflush(p->log);
}

}  // namespace

void looped_playback_stop(LoopedPlayback* playback, const char* why) {
    if (playback->mode == PlaybackMode_Live) return;
    close_recording(playback);
    playback->mode = PlaybackMode_Live;
    fprintf(playback->log, "dev: live play (%s)\n", why);
    fflush(playback->log);
}

void looped_playback_release(LoopedPlayback* playback) {
    close_recording(playback);
    playback->mode = PlaybackMode_Live;
    free(playback->block_copy);
    playback->block_copy = nullptr;
    playback->block_size = 0;
    // Assigning a new vector gives up the storage, which clear() would keep.
    playback->frames = std::vector<InputRecordingFrame>();
}

bool looped_playback_frame(LoopedPlayback* playback, GameFrameFunction* game, GameMemory* memory,
                           uint64_t memory_size, double dt, GameInput* input, PlatformServices* services) {
    LoopedPlayback* p = playback;
    // Both keys are taken before the mode is looked at, so a press that means nothing in this mode
    // is still used up.
    bool f1 = take_press(&input->key_f1);
    bool f2 = take_press(&input->key_f2);

    if (p->mode == PlaybackMode_Live && f1) {
        start_recording(p, memory, memory_size);
    } else if (p->mode == PlaybackMode_Recording && f2) {
        looped_playback_stop(p, "F2 dropped the recording");
    } else if (p->mode == PlaybackMode_Recording && f1) {
        start_looping(p);
    } else if (p->mode == PlaybackMode_Looping && f2) {
        looped_playback_stop(p, "F2");
        // Keys pressed during the loop never reached the game, which is what
        // clears the counts; they are stale now.
        ButtonState* buttons = reinterpret_cast<ButtonState*>(input);
        // Only the counts go; ended_down stays, so a key still held counts as held but not as
        // freshly pressed.
        for (int i = 0; i < NAMED_BUTTON_COUNT + FUNCTION_KEY_COUNT; ++i) buttons[i].half_transitions = 0;
    }

    switch (p->mode) {
        case PlaybackMode_Recording:
            // Written before the game runs, because the game clears the counts in this same
            // record. If writing fails, the frame is still played, live.
            if (!write_recording_frame(p->recording, dt, input))
                looped_playback_stop(p, "writing the recording failed");
            return game(memory, memory_size, dt, input, services);
        case PlaybackMode_Looping: {
            if (pressed(input->key_escape)) return false;
            // With 3 frames next_frame runs 0, 1, 2, 0, and the block is restored at each 0.
            if (p->next_frame == 0) memcpy(memory, p->block_copy, p->block_size);
            const InputRecordingFrame& frame = p->frames[p->next_frame];
            p->next_frame = (p->next_frame + 1) % p->frames.size();
            // The game clears the counts of the record it is given; the
            // recording must stay as it was for the next pass.
            GameInput recorded = frame.input;
            return game(memory, memory_size, frame.dt, &recorded, services);
        }
        case PlaybackMode_Live:
        default:
            return game(memory, memory_size, dt, input, services);
    }
}
