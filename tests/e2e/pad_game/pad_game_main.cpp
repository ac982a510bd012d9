// quillet_pad_game: the real game on the real platform loop, with a virtual
// gamepad plugged in from inside the process once the loop runs. A test
// cannot plug a pad into another process here (there is no /dev/uinput), so
// this test-only program does it and takes the pad's moves from a script
// file that the test appends lines to:
//
//   quillet_pad_game SCRIPT
//     press NAME | release NAME   a button by SDL's name: a, b, x, y, back,
//                                 start, dpup, dpdown, dpleft, dpright, ...
//     tilt AXIS VALUE             an axis by SDL's name (leftx, lefty) to
//                                 a value from -32768 to 32767
//     unplug                      detach the pad
//
// Each frame, before the game runs, it acts on the lines that have been
// completed since the last frame; the platform sees the pad's events on the
// next drain, as it would a real pad's. Once the pad is in, it prints
// "virtual pad attached". It is never installed and the game has no such
// option.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/game_platform.h"
#include "platform/sdl/main_loop.h"
#include "tests/support/display/virtual_pad.h"

namespace {

const char* g_script_path;
size_t g_lines_done;
VirtualPad g_pad;
bool g_attached;

void act_on(const std::string& line) {
    char word[32] = "", name[32] = "";
    int value = 0;
    if (sscanf(line.c_str(), "%31s %31s %d", word, name, &value) < 1) return;
    if (!strcmp(word, "press") || !strcmp(word, "release")) {
        SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
        if (button != SDL_CONTROLLER_BUTTON_INVALID) {
            press_pad_button(&g_pad, button, word[0] == 'p');
            return;
        }
    } else if (!strcmp(word, "tilt")) {
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
        if (axis != SDL_CONTROLLER_AXIS_INVALID && value >= -32768 && value <= 32767) {
            tilt_pad_axis(&g_pad, axis, (int16_t)value);
            return;
        }
    } else if (!strcmp(word, "unplug")) {
        detach_virtual_pad(&g_pad);
        return;
    }
    fprintf(stderr, "quillet_pad_game: cannot act on '%s'\n", line.c_str());
}

// The script's complete lines that are new since the last frame.
void act_on_new_lines() {
    FILE* file = fopen(g_script_path, "rb");
    if (!file) return;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    size_t line = 0, start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        if (line++ >= g_lines_done) {
            act_on(text.substr(start, end - start));
            g_lines_done = line;
        }
        start = end + 1;
    }
}

bool pad_driven_frame(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                      PlatformServices* services) {
    if (!g_attached) {
        g_attached = true;
        char error[256] = "";
        if (!attach_virtual_pad(&g_pad, "Quillet test pad", error, sizeof error)) {
            fprintf(stderr, "quillet_pad_game: no virtual pad: %s\n", error);
            return false;
        }
        printf("virtual pad attached\n");
        fflush(stdout);
    }
    act_on_new_lines();
    return game_update_and_render(memory, memory_size, dt, input, services);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillet_pad_game SCRIPT\n");
        return 2;
    }
    g_script_path = argv[1];
    SDL_SetMainReady();
    return run_platform(GameEntry{pad_driven_frame, nullptr, nullptr, {}});
}
