// Quit requests, Windows form; see quit_requests.h.
#include <SDL.h>
#include <windows.h>

#include <atomic>

#include "platform/sdl/quit_requests.h"

namespace {

std::atomic<bool> requested{false};
HANDLE handled = nullptr;
void (*save_before_session_ends)() = nullptr;

BOOL WINAPI on_console_event(DWORD type) {
    requested = true;
    // Ctrl+C and Ctrl+Break leave the process running: the loop ends and
    // saves. For a closed console, a log-off or a shutdown the process ends
    // as this returns, so wait for the save (Windows allows about 5 s).
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(handled, 4000);
    return TRUE;
}

void SDLCALL on_window_message(void*, void*, unsigned int message, Uint64 wparam, Sint64) {
    if (message == WM_QUERYENDSESSION) requested = true;
    if (message == WM_ENDSESSION && wparam) {
        requested = true;
        if (save_before_session_ends) save_before_session_ends();
    }
}

}  // namespace

void watch_quit_requests(void (*save_now)()) {
    save_before_session_ends = save_now;
    handled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SDL_SetWindowsMessageHook(on_window_message, nullptr);
}

bool quit_requested() {
    return requested;
}

void quit_handled() {
    if (handled) SetEvent(handled);
}
