// Diagnostics, POSIX form; see diagnostics_log.h.
#include "platform/sdl/diagnostics_log.h"

void start_diagnostics_log() {}

void show_start_up_failure(StartUpFailure) {}
