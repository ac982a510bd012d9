// Diagnostics, Windows form; see diagnostics_log.h.
#include <SDL.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/sdl/diagnostics_log.h"
#include "platform/sdl/saved_world_file.h"
#include "platform/sdl/utf8_windows.h"

namespace {

// Standard error is a pipe; this thread copies what comes through it to the
// log and to the standard error the program was given, if any.
struct Tee {
    int pipe_out;
    int original;  // -1 when the program has no standard error
    HANDLE log;
    HANDLE copied;  // set when the pipe has been read to its end
};
Tee* tee = nullptr;

void copy_lines(Tee* t) {
    char chunk[4096];
    for (;;) {
        const int n = _read(t->pipe_out, chunk, sizeof chunk);
        if (n <= 0) break;
        DWORD written;
        WriteFile(t->log, chunk, static_cast<DWORD>(n), &written, nullptr);
        if (t->original >= 0) _write(t->original, chunk, static_cast<unsigned>(n));
    }
    CloseHandle(t->log);
    SetEvent(t->copied);
}

// At exit every line written has to reach the log first; a second holder of
// the pipe (wine's console thread after Ctrl+C keeps one) must not keep the
// process from ending, hence the bound.
void finish_log() {
    fflush(stderr);
    _close(2);
    WaitForSingleObject(tee->copied, 1000);
}

}  // namespace

void start_diagnostics_log() {
    if (tee) return;
    char folder[4096], error[256];
    if (!saved_world_folder(folder, sizeof folder, error, sizeof error)) return;
    const std::wstring wide_folder = widen(folder);
    CreateDirectoryW(wide_folder.c_str(), nullptr);
    const HANDLE log = CreateFileW((wide_folder + L"\\quillet.log").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    int fds[2];
    if (_pipe(fds, 4096, _O_BINARY | _O_NOINHERIT) != 0) {
        CloseHandle(log);
        return;
    }
    fflush(stderr);
    const int original = _fileno(stderr) >= 0 ? _dup(_fileno(stderr)) : -1;
    if (_dup2(fds[1], 2) != 0) {
        CloseHandle(log);
        _close(fds[0]);
        _close(fds[1]);
        if (original >= 0) _close(original);
        return;
    }
    _close(fds[1]);
    setvbuf(stderr, nullptr, _IONBF, 0);
    tee = new Tee{fds[0], original, log, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread(copy_lines, tee).detach();
    atexit(finish_log);
}

void show_start_up_failure(StartUpFailure failure) {
    char text[1024];
    snprintf(text, sizeof text, "Quillet could not start: %s: %s", failure.what, failure.reason);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillet", text, nullptr);
}
