// Finding a program's window on an X display from outside, as a test that
// started the program must: by the child's process id and the window's
// title, never by the title alone, since other tests may share the display.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// The X window id (decimal) of pid's window titled `title` on `display`
// (":N"; empty for the DISPLAY this process has), waiting up to `seconds` for
// it to appear. Empty when it does not, or as soon as `running` says the
// child has ended (the caller reaps it, and keeps its status).
std::string find_window_of(pid_t pid, const std::string& display, const char* title, double seconds,
                           const std::function<bool()>& running);
