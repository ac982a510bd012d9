// The real program under the test display: it starts, says the eight
// type-size lines first, shows a window titled "Quillet", and ends with
// status 0 on Escape and on a close request. Also the start-up failure line.
//
// Other tests may share the display, so the window is found by the child's
// process id, never by its title alone, and every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/game_session.h"
#include "tests/support/display/sdl_x11_window.h"
#include "tests/support/display/window_search.h"
#include "tests/support/test_files.h"

namespace {

const unsigned long ESCAPE_KEYSYM = 0xFF1B;  // XK_Escape
const char* const TYPE_SIZE_LINES = "u8 :1\nu16 :2\nu32 :4\nu64 :8\ni8 :1\ni16 :2\ni32 :4\ni64 :8\n";

struct Child {
    pid_t pid;
    std::string out_path;
    std::string err_path;
};

// Starts the game from the repository root (where data/ is) with its output
// going to files, and the environment changed as asked (a null value unsets).
Child start_quillet(const std::vector<std::pair<const char*, const char*>>& environment) {
    static int serial = 0;
    std::string stem =
        ::testing::TempDir() + "quillet_startup_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    Child child = {0, stem + ".out", stem + ".err"};
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(child.out_path.c_str(), "wb", stdout) || !freopen(child.err_path.c_str(), "wb", stderr))
            _exit(127);
        if (chdir(QUILLET_SOURCE_DIR) != 0) _exit(127);
        // A saved world of this run's own, never the user's.
        const std::string data = stem + ".data";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        for (const auto& variable : environment) {
            if (variable.second) {
                setenv(variable.first, variable.second, 1);
            } else {
                unsetenv(variable.first);
            }
        }
        execl(QUILLET_EXECUTABLE, QUILLET_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    child.pid = pid;
    return child;
}

// Waits at most `seconds` for the child to end; false if it is still running.
bool wait_for_exit(pid_t pid, double seconds, int* status) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) return true;
        if (done < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void kill_if_running(pid_t pid) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// The child's window titled "Quillet" on this display, waiting up to
// `seconds` for it to appear; 0 if it does not (or the child ends first, when
// `ended_status` gets its status).
unsigned long find_game_window(pid_t pid, double seconds, int* ended_status) {
    std::string id = find_window_of(pid, "", "Quillet", seconds, [pid, ended_status] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0) return true;
        *ended_status = status;
        return false;
    });
    return id.empty() ? 0 : std::stoul(id);
}

class Startup : public ::testing::Test {
   protected:
    void TearDown() override {
        if (child.pid > 0) kill_if_running(child.pid);
    }
    // Starts the game and waits for its window.
    unsigned long start_and_find_window() {
        child = start_quillet({{"SDL_AUDIODRIVER", "dummy"}});
        return find_game_window(child.pid, 60.0, &ended_status);
    }
    // What the game said when no window came, for the failure message.
    std::string why_no_window() {
        std::string why = "no window titled Quillet for the game's process";
        if (ended_status != -1) {
            child.pid = 0;
            why += WIFEXITED(ended_status)
                       ? "; it ended with status " + std::to_string(WEXITSTATUS(ended_status))
                       : "; it was ended by signal " + std::to_string(WTERMSIG(ended_status));
        }
        return why + "\nstandard output:\n" + read_file(child.out_path) + "standard error:\n" +
               read_file(child.err_path);
    }
    Child child = {};
    int ended_status = -1;
};

TEST_F(Startup, EscapeEndsTheGameWithStatusZeroAfterTheTypeSizeLines) {
    unsigned long window = start_and_find_window();
    ASSERT_NE(window, 0u) << why_no_window();

    // Held Escape is a fresh press in the next frame. The focus on a shared
    // display follows the pointer, and SDL lets go of every key when its
    // window loses the focus: should that happen before the game sees the
    // press, press again. The keys go to this window alone (not through
    // XTEST, which would hand them to whichever window has the focus).
    int status = -1;
    bool ended = false;
    for (int attempt = 0; attempt < 10 && !ended; ++attempt) {
        send_key_to_x_window(window, ESCAPE_KEYSYM, false, false);
        send_key_to_x_window(window, ESCAPE_KEYSYM, false, true);
        ended = wait_for_exit(child.pid, 3.0, &status);
    }
    ASSERT_TRUE(ended) << "still running after Escape";
    child.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(child.err_path);
    EXPECT_EQ(read_file(child.out_path).rfind(TYPE_SIZE_LINES, 0), 0u) << read_file(child.out_path);
}

TEST_F(Startup, ACloseRequestEndsTheGameWithStatusZero) {
    unsigned long window = start_and_find_window();
    ASSERT_NE(window, 0u) << why_no_window();

    ASSERT_TRUE(request_window_close(window));
    int status = -1;
    ASSERT_TRUE(wait_for_exit(child.pid, 20.0, &status)) << "still running after the close request";
    child.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(child.err_path);
    EXPECT_EQ(read_file(child.out_path).rfind(TYPE_SIZE_LINES, 0), 0u) << read_file(child.out_path);
}

TEST_F(Startup, TypeSizeLinesComeBeforeSdlAndAFailedStartSaysWhyInOneLine) {
    child = start_quillet({{"SDL_VIDEODRIVER", "no_such_driver"}});
    int status = -1;
    ASSERT_TRUE(wait_for_exit(child.pid, 20.0, &status));
    child.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(child.out_path), TYPE_SIZE_LINES);
    EXPECT_EQ(read_file(child.err_path), "Quillet could not start: SDL_Init: no_such_driver not available\n");
}

// Without a display SDL would fall back to its offscreen driver and the game
// would run unseen: that is a failed start, unless the user asked for a
// driver by name.
TEST_F(Startup, WithoutADisplayTheStartFailsAndSaysWhy) {
    struct Case {
        const char* display;
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "Quillet could not start: no display: DISPLAY is not set\n"},
        {":987", "Quillet could not start: no display: cannot open display ':987'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "unset");
        child = start_quillet({{"DISPLAY", c.display},
                               {"WAYLAND_DISPLAY", nullptr},
                               {"SDL_VIDEODRIVER", nullptr},
                               {"SDL_AUDIODRIVER", "dummy"}});
        int status = -1;
        ASSERT_TRUE(wait_for_exit(child.pid, 20.0, &status)) << "still running without a display";
        child.pid = 0;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(read_file(child.out_path), TYPE_SIZE_LINES);
        // SDL's Wayland probe may print a line of its own before ours.
        std::string err = read_file(child.err_path);
        EXPECT_GE(err.size(), strlen(c.line));
        EXPECT_EQ(err.substr(err.size() - std::min(err.size(), strlen(c.line))), c.line) << err;
    }

    // Asked for by name, the offscreen driver is used as it is.
    child =
        start_quillet({{"DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    int status = -1;
    EXPECT_FALSE(wait_for_exit(child.pid, 3.0, &status)) << read_file(child.err_path);
}

}  // namespace
