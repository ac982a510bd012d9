// The real program on an X server of its own, driven as a player drives it.
//
// Each session starts a private Xvfb (so screenshots show only this game's
// window, whatever other tests run at the same time), starts the built game
// on it with its output captured in files, finds its window by the child's
// process id, sends keys through XTEST (xdotool), reads the window's pixels
// back through Xlib, and resizes or closes the window as a window manager
// would. Every wait is bounded; the destructor ends whatever is still running.
//
// What it cannot give: there is no window manager, so fullscreen and window
// decorations behave as SDL manages them without one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/waiting.h"

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows from the top

    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Fractions of a rectangle's pixels (x0 <= x < x1, y0 <= y < y1, clipped).
double fraction_where(const Screenshot& shot, int x0, int y0, int x1, int y1,
                      const std::function<bool(uint32_t)>& test);
bool is_black(uint32_t rgb);  // every channel at most 8
bool is_white(uint32_t rgb);  // every channel at least 200
bool not_black(uint32_t rgb);
// Share of white in the title's text "Quillet" (x -0.5..0.5, y 0..0.25 of
// the drawing, in a 1280 x 720 window).
double title_text_white(const Screenshot& shot);
// Share of the pixels in the rectangle that differ between two shots.
double fraction_changed(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1);
// The smallest rectangle holding every pixel that is not black; false if none.
bool content_box(const Screenshot& shot, int* x0, int* y0, int* x1, int* y1);

struct GameSession {
    pid_t server = 0;
    std::string display;  // ":N"
    pid_t game = 0;
    std::string window;   // X window id, decimal
    std::string scratch;  // a temporary folder of this session's own
    std::string out_path, err_path;
    int exit_status = -1;  // the game's, once it has ended

    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // True when the private X server is up.
    bool has_display() const { return !display.empty(); }
    // Starts `executable` (the game, or a program that starts it) with
    // `arguments` in `directory` with extra environment (the audio driver
    // defaults to "dummy", XDG_DATA_HOME to scratch/data, XDG_CONFIG_HOME to
    // scratch/config and HOME to scratch/home, so the saved world and the settings
    // stay in the session) and waits for the game's window; false if none
    // appears.
    bool start(const std::string& executable, const std::string& directory,
               const std::vector<std::pair<std::string, std::string>>& env = {});
    std::vector<std::string> arguments;
    // Runs a shell command with DISPLAY set to this session's server.
    std::string run(const std::string& command) const;

    void key_down(const char* key);
    void key_up(const char* key);
    // Down for `hold_ms`, then up: a press the game sees on some frame.
    void tap(const char* key, int hold_ms = 150);

    bool screenshot(Screenshot* shot) const;
    // Saves the window as a PNG in the scratch folder and, when the variable
    // QUILLET_E2E_SHOTS names a folder, there too. Returns the path.
    std::string save_png(const std::string& name) const;
    bool window_size(int* width, int* height) const;
    // Resizes as a window manager would; waits until the server reports it.
    bool resize(int width, int height);
    // WM_DELETE_WINDOW, as the close button of a window manager sends it.
    bool request_close();

    bool running();
    // Waits at most `seconds` for the game to end; its exit status, or -1
    // (still running or killed by a signal).
    int wait_exit(double seconds);
    std::string stderr_text() const;
    std::string stdout_text() const;
};
