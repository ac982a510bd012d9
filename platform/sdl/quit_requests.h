// The ways of quitting that do not come as SDL events, turned into one flag
// the loop reads, so the world is saved on every way out.
//
// POSIX form quit_requests.cpp: SIGTERM, SIGINT and SIGHUP. Windows form
// quit_requests_windows.cpp: Ctrl+C, Ctrl+Break and closing the console
// (SetConsoleCtrlHandler), and logging off or shutting down
// (WM_QUERYENDSESSION and WM_ENDSESSION, seen by the window's procedure ahead
// of SDL's: they are sent, and SDL's message hook sees only posted ones). Windows
// ends the process when WM_ENDSESSION has been answered, so save_now runs
// there, on the loop's thread; a console close waits for quit_handled.
#pragma once

#include <SDL.h>

// Starts watching, the game's window open; save_now may be null.
void watch_quit_requests(SDL_Window* window, void (*save_now)());
bool quit_requested();
// The loop has ended and saved.
void quit_handled();
