/*
 * Runs a program under a private Xvfb and lets a test press keys, read pixels and check how it
 * ended. The constructor makes the scratch folder and sets the display, which start() needs before
 * it forks the program and looks up the window that the later calls address. Keys and PNGs go
 * through shell commands, while pixels, size and the close message use a short Xlib connection for
 * each call. The game's pid is cleared once it has been reaped, and the destructor stops what is
 * left and removes the folder.
 */
#include "tests/e2e/game_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/display/window_search.h"
#include "tests/support/test_files.h"

namespace {

void stop_child(pid_t pid, int signal_number) {
    if (pid <= 0) return;
    int status;
    // Zero means the child still runs. One that has already ended is reaped by this very call and
    // gets no signal.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, signal_number);
        // 100 checks 20 ms apart give the child about two seconds. SIGKILL cannot be caught, so
        // the blocking wait after it comes to an end.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, &status, WNOHANG) != 0) return;
            pause_ms(20);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

}  // namespace

double fraction_where(const Screenshot& shot, int x0, int y0, int x1, int y1,
                      const std::function<bool(uint32_t)>& test) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, shot.width), y1 = std::min(y1, shot.height);
    // A rectangle wholly outside the picture is empty after clipping; returning here also avoids
    // dividing by zero.
    if (x1 <= x0 || y1 <= y0) return 0.0;
    long hits = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) hits += test(shot.at(x, y));
    return static_cast<double>(hits) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

bool is_black(uint32_t c) {
    return (c >> 16 & 255) <= 8 && (c >> 8 & 255) <= 8 && (c & 255) <= 8;
}

bool not_black(uint32_t c) {
    return !is_black(c);
}

double title_text_white(const Screenshot& shot) {
    // With 640 pixels to a unit and the centre at (640, 360), x -0.5..0.5 becomes 320..960 and y
    // 0..0.25, counted upwards, becomes 360 up to 200. The numbers fit no other window size.
    return fraction_where(shot, 320, 200, 960, 360, is_white);
}

bool is_white(uint32_t c) {
    return (c >> 16 & 255) >= 200 && (c >> 8 & 255) >= 200 && (c & 255) >= 200;
}

double fraction_changed(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1) {
    // Pictures of different sizes have no matching pixels to compare, so they count as wholly
    // changed.
    if (a.width != b.width || a.height != b.height) return 1.0;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, a.width), y1 = std::min(y1, a.height);
    if (x1 <= x0 || y1 <= y0) return 0.0;
    long changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) changed += a.at(x, y) != b.at(x, y);
    return static_cast<double>(changed) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

bool content_box(const Screenshot& shot, int* x0, int* y0, int* x1, int* y1) {
    *x0 = shot.width, *y0 = shot.height, *x1 = -1, *y1 = -1;
    // The box starts inside out so that the first pixel found sets all four sides. The right and
    // bottom sides are inclusive: a single pixel at (5, 7) gives 5, 7, 5, 7, so add one to them
    // before passing them to fraction_where.
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!is_black(shot.at(x, y))) {
                *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
                *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
            }
    return *x1 >= 0;
}

GameSession::GameSession() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/quillet-e2e-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) scratch = buf.data();
    out_path = scratch + "/stdout.txt";
    err_path = scratch + "/stderr.txt";

    // Xvfb picks a free display number itself and writes it to the pipe.
    int fds[2];
    // Each failure from here on leaves display empty, which has_display() reports and start()
    // refuses.
    if (pipe(fds) != 0) return;
    server = fork();
    if (server == 0) {
        close(fds[0]);
        if (!freopen("/dev/null", "wb", stdout) || !freopen("/dev/null", "wb", stderr)) _exit(127);
        // The pipe's write end stays open across exec, so Xvfb can be given its number as text.
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, the read below returns 0 as soon as Xvfb dies, instead of
    // waiting out the 20 seconds.
    close(fds[1]);
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The number may arrive in pieces, so only the newline shows that it is complete. The 200 ms
    // poll lets the deadline be checked while nothing comes.
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 200) > 0) {
            char c[16];
            ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    size_t end = number.find('\n');
    // "12\n" becomes ":12".
    if (end != std::string::npos && end > 0) display = ":" + number.substr(0, end);
}

GameSession::~GameSession() {
    // The game goes before the server it draws on. SIGTERM lets Xvfb remove its own lock and
    // socket. A pid of 0, never started or already reaped, is passed over.
    stop_child(game, SIGKILL);
    stop_child(server, SIGTERM);
    if (!scratch.empty()) {
        std::string command = "rm -rf '" + scratch + "'";
        if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", scratch.c_str());
    }
}

std::string GameSession::run(const std::string& command) const {
    return command_output("DISPLAY=" + display + " " + command + " 2>/dev/null");
}

bool GameSession::start(const std::string& executable, const std::string& directory,
                        const std::vector<std::pair<std::string, std::string>>& env) {
    if (!has_display()) return false;
    game = fork();
    if (game == 0) {
        // Opening with "wb" empties the files, so a second start in the same session reads only
        // its own output.
        if (!freopen(out_path.c_str(), "wb", stdout) || !freopen(err_path.c_str(), "wb", stderr)) _exit(127);
        if (chdir(directory.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The saved world goes to this session's own folder unless asked.
        setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
        // And the player's settings and home: never the user's.
        setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
        setenv("HOME", (scratch + "/home").c_str(), 1);
        // Set last and with overwrite on, so the caller's values win: "disk" replaces the "dummy"
        // audio driver above.
        for (const auto& variable : env) setenv(variable.first.c_str(), variable.second.c_str(), 1);
        // execv wants the program's own name first and a null pointer last. The pointers borrow
        // from strings that outlive the call.
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        // Reached only if execv fails. _exit keeps the forked copy from running the test's own
        // exit handlers and flushing its buffers a second time.
        _exit(127);
    }
    window = find_window_of(game, display, "Quillet", 60.0, [this] { return running(); });
    // The program may still be running here; its pid is kept so that the destructor can end it.
    if (window.empty()) return false;
    // Without a window manager nobody gives the focus; keys sent through
    // XTEST go to the focused window.
    run("xdotool windowfocus --sync " + window);
    // Let the first frames reach the screen.
    pause_ms(700);
    return true;
}

void GameSession::key_down(const char* key) {
    run(std::string("xdotool keydown ") + key);
}
void GameSession::key_up(const char* key) {
    run(std::string("xdotool keyup ") + key);
}

void GameSession::tap(const char* key, int hold_ms) {
    key_down(key);
    pause_ms(hold_ms);
    key_up(key);
}

bool GameSession::screenshot(Screenshot* shot) const {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    Window w = static_cast<Window>(strtoul(window.c_str(), nullptr, 10));
    XWindowAttributes attributes;
    bool ok = false;
    if (XGetWindowAttributes(x, w, &attributes)) {
        // The shot is written only once an image has been fetched, so a false result leaves it as
        // it was.
        XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image) {
            shot->width = attributes.width;
            shot->height = attributes.height;
            shot->rgb.resize(static_cast<size_t>(shot->width) * shot->height);
            // XGetPixel copes with the image's byte order and padding; the mask keeps the 24
            // colour bits, 0xRRGGBB on this server's 24-bit screen.
            for (int y = 0; y < shot->height; ++y)
                for (int i = 0; i < shot->width; ++i)
                    shot->rgb[static_cast<size_t>(y) * shot->width + i] =
                        static_cast<uint32_t>(XGetPixel(image, i, y)) & 0xFFFFFFu;
            XDestroyImage(image);
            ok = true;
        }
    }
    XCloseDisplay(x);
    return ok;
}

std::string GameSession::save_png(const std::string& name) const {
    std::string path = scratch + "/" + name + ".png";
    run("import -window " + window + " '" + path + "'");
    const char* keep = getenv("QUILLET_E2E_SHOTS");
    // The copy keeps its name, so a later shot of the same name replaces it in that folder.
    if (keep && keep[0]) run("cp '" + path + "' '" + std::string(keep) + "/'");
    return path;
}

bool GameSession::window_size(int* width, int* height) const {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XWindowAttributes attributes;
    bool ok = XGetWindowAttributes(x, static_cast<Window>(strtoul(window.c_str(), nullptr, 10)), &attributes);
    if (ok) *width = attributes.width, *height = attributes.height;
    XCloseDisplay(x);
    return ok;
}

bool GameSession::resize(int width, int height) {
    run("xdotool windowsize --sync " + window + " " + std::to_string(width) + " " + std::to_string(height));
    // Asks the server for the size until it matches, since run() passes on no failure of the
    // command.
    return eventually(10.0, [&] {
        int w = 0, h = 0;
        return window_size(&w, &h) && w == width && h == height;
    });
}

bool GameSession::request_close() {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    Window w = static_cast<Window>(strtoul(window.c_str(), nullptr, 10));
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs: the protocol's atom first, then a time stamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. True means
    // only that it was sent; wait_exit() tells whether the game obeyed.
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    return true;
}

bool GameSession::running() {
    if (game <= 0) return false;
    int status;
    // A child can be reaped only once, so its status is stored and the pid cleared; later calls
    // return false at the top and leave exit_status alone.
    pid_t r = waitpid(game, &status, WNOHANG);
    if (r == 0) return true;
    exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    game = 0;
    return false;
}

int GameSession::wait_exit(double seconds) {
    // A game already reaped returns its stored status at once. After -1, running() tells a timeout
    // from a death by signal.
    if (!eventually(seconds, [this] { return !running(); })) return -1;
    return exit_status;
}

std::string GameSession::stderr_text() const {
    return read_file(err_path);
}
std::string GameSession::stdout_text() const {
    // The C library buffers output to a file in blocks by default, so text may be missing here
    // until the program flushes it or exits.
    return read_file(out_path);
}
