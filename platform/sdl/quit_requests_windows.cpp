// Quit requests, Windows form; see quit_requests.h.
#include <SDL.h>
#include <SDL_syswm.h>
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

// The session's messages are sent, not posted, so they never pass SDL's
// message hook: the window's procedure sees them first, then SDL's.
WNDPROC sdl_procedure = nullptr;

LRESULT CALLBACK on_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_QUERYENDSESSION) requested = true;
    if (message == WM_ENDSESSION && wparam) {
        requested = true;
        if (save_before_session_ends) save_before_session_ends();
        save_before_session_ends = nullptr;
    }
    return CallWindowProcW(sdl_procedure, window, message, wparam, lparam);
}

}  // namespace

void watch_quit_requests(SDL_Window* window, void (*save_now)()) {
    save_before_session_ends = save_now;
    handled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A windowed program has no console of its own; started from one, it
    // takes that console's Ctrl+C and Ctrl+Break only once attached to it.
    AttachConsole(ATTACH_PARENT_PROCESS);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS) {
        sdl_procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(info.info.win.window, GWLP_WNDPROC));
        SetWindowLongPtrW(info.info.win.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(on_window_message));
    }
}

bool quit_requested() {
    return requested;
}

void quit_handled() {
    if (handled) SetEvent(handled);
}
