// Finding a program's window; see window_search.h.
#include "tests/support/display/window_search.h"

#include <sstream>

#include "tests/support/waiting.h"

std::string find_window_of(pid_t pid, const std::string& display, const char* title, double seconds,
                           const std::function<bool()>& running) {
    // The shell applies this assignment to the one command after it: ":5" gives "DISPLAY=:5
    // xdotool ...".
    const std::string prefix = display.empty() ? "" : "DISPLAY=" + display + " ";
    // The newline that ends xdotool's output is kept by command_output, so the expected text needs
    // one too.
    const std::string wanted = std::string(title) + "\n";
    std::string window;
    eventually(seconds, [&] {
        // Returning true only ends the polling; window is still empty, which reports the failure.
        if (!running()) return true;
        std::istringstream ids(
            command_output(prefix + "xdotool search --pid " + std::to_string(pid) + " 2>/dev/null"));
        std::string id;
        while (ids >> id)
            if (command_output(prefix + "xdotool getwindowname " + id + " 2>/dev/null") == wanted)
                window = id;
        return !window.empty();
    });
    return window;
}
