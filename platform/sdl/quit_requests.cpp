// Quit requests, POSIX form; see quit_requests.h.
#include "platform/sdl/quit_requests.h"

#include <csignal>
#include <cstring>

namespace {

// SIGTERM, SIGINT and SIGHUP (the terminal closed, the session ending); the
// handler itself only raises the flag.
volatile sig_atomic_t quit_signalled = 0;

void on_quit_signal(int) {
    quit_signalled = 1;
}

}  // namespace

void watch_quit_requests(SDL_Window* window, void (*save_now)()) {
    (void)window;
    (void)save_now;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool quit_requested() {
    return quit_signalled != 0;
}

void quit_handled() {}
