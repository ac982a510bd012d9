// The development frame function; see dev_frame.h.
#include "platform/dev/dev_frame.h"

#include <cstring>

bool dev_session_open(DevSession* session, const char* library_path, const char* recording_path, FILE* log) {
    session->playback.mode = PlaybackMode_Live;
    session->playback.log = log;
    // The size includes the terminator, so a path exactly as long as the buffer is refused too.
    // This check comes before the library is opened, so failing here leaves no handle to close.
    if (strlen(recording_path) >= sizeof session->playback.recording_path) {
        fprintf(log, "dev: recording path too long: %s\n", recording_path);
        return false;
    }
    snprintf(session->playback.recording_path, sizeof session->playback.recording_path, "%s", recording_path);
    return game_library_open(&session->library, library_path, log);
}

void dev_session_close(DevSession* session) {
    looped_playback_release(&session->playback);
    game_library_close(&session->library);
}

bool dev_frame(DevSession* session, GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
               PlatformServices* services) {
    std::vector<uint8_t>& carried = session->carried;
    // The reload check runs before the frame, so no game code is on the stack when the old library
    // is closed. A failed or plain swap leaves the block alone and goes straight on to the frame.
    if (game_library_reload_if_changed(&session->library, memory, memory_size, &carried) ==
        LibraryReload_LayoutChanged) {
        memset(memory, 0, memory_size);
        looped_playback_stop(&session->playback, "the recorded block is in the old layout");
        char reason[256];
        // The saved world is empty when it could not be carried; the block then stays zeroed and
        // the frame below starts afresh. The load_world called here is the new library's, as
        // exports were already replaced.
        if (!carried.empty() &&
            !session->library.exports.entry.load_world(memory, memory_size, carried.data(), carried.size(),
                                                       services, false, reason, sizeof reason)) {
            fprintf(session->playback.log,
                    "dev: the world does not fit the new layout (%s): the world restarts\n", reason);
            fflush(session->playback.log);
        }
    }
    return looped_playback_frame(&session->playback, session->library.exports.entry.frame, memory,
                                 memory_size, dt, input, services);
}
