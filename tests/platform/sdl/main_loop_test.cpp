// The real loop under a real X display, driven by scripted game functions that
// push SDL events, act on the window from outside and note what each frame
// saw. Each scripted game keeps its notes in a test-global record, since the
// frame function is a plain function pointer.
#include "platform/sdl/main_loop.h"

#include <GL/gl.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/loadwav.h"
#include "audio/mixer.h"
#include "platform/asset_services.h"
#include "platform/image_loading.h"
#include "renderer/renderer.h"
#include "tests/support/display/sdl_x11_window.h"
#include "tests/support/input_compare.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

class MainLoop : public ::testing::Test {
   protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    // run_platform leaves SDL and its window up, as the program would until
    // it ends; tidy up so that the next test in this process starts clean.
    void TearDown() override { SDL_Quit(); }
};

void push_key(uint32_t type, SDL_Keycode key_code, bool repeat) {
    SDL_Event event = {};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key_code;
    SDL_PushEvent(&event);
}

// SDL's desktop fullscreen, or, with no window manager to grant it, the
// borderless screen-sized window the platform makes by hand.
bool window_is_fullscreen() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return true;
    SDL_Rect screen;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return (flags & SDL_WINDOW_BORDERLESS) &&
           SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0 && w == screen.w &&
           h == screen.h;
}

// --- the first frame -----------------------------------------------------------

struct FirstFrame {
    SteadyClock::time_point started;
    double seconds_to_first_call;
    double dt;
    bool memory_all_zero;
    uint64_t memory_size;
    PlatformServices services;
    int calls;
};
FirstFrame first;

bool note_first_frame(GameMemory* memory, uint64_t memory_size, double dt, GameInput*,
                      PlatformServices* services) {
    first.seconds_to_first_call = std::chrono::duration<double>(SteadyClock::now() - first.started).count();
    first.dt = dt;
    first.memory_size = memory_size;
    first.services = *services;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(memory);
    first.memory_all_zero = bytes[0] == 0 && memcmp(bytes, bytes + 1, memory_size - 1) == 0;
    first.calls += 1;
    return false;
}

TEST_F(MainLoop, FirstCallGetsAZeroedBlockTheServicesAndADtJustAboveOneSixtieth) {
    first = FirstFrame{};
    first.started = SteadyClock::now();
    EXPECT_EQ(run_platform(GameEntry{note_first_frame, nullptr, nullptr, {}}), 0);

    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.memory_all_zero);
    EXPECT_EQ(first.memory_size, 33554432u);
    EXPECT_EQ(first.services.draw, &renderer_draw);
    EXPECT_EQ(first.services.play_sound, &play_sound);
    EXPECT_EQ(first.services.load_image, &serve_image);
    EXPECT_EQ(first.services.load_sound, &serve_sound);

    // 1/60 s plus one event drain: never 0, and none of the start-up (SDL,
    // window, context, shaders) that came before the clock was set back.
    double beyond = first.dt - 1.0 / 60.0;
    EXPECT_GT(beyond, 0.0);
    EXPECT_LT(beyond, 0.5 * first.seconds_to_first_call)
        << "dt " << first.dt << " after a start-up of " << first.seconds_to_first_call << " s";
}

// --- the last frame ------------------------------------------------------------

const uint32_t BLUE = 0x0000FF, RED = 0xFF0000;

struct LastFrame {
    int calls;
    SDL_Window* window;
    bool read_after_first_swap;
    uint32_t after_first_swap;
};
LastFrame last;

bool blue_then_red_and_stop(GameMemory*, uint64_t, double, GameInput*, PlatformServices*) {
    last.calls += 1;
    // A small window in a corner that the centred windows of other tests on
    // the same display do not reach, raised before each read-back.
    place_window_on_top(last.window, 1700, 960, 200, 100);
    if (last.calls == 1) {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    last.read_after_first_swap = read_window_pixel(last.window, 10, 10, &last.after_first_swap);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return false;
}

bool record_window_then(GameMemory* m, uint64_t s, double dt, GameInput* in, PlatformServices* sv) {
    if (!last.window) last.window = SDL_GL_GetCurrentWindow();
    return blue_then_red_and_stop(m, s, dt, in, sv);
}

TEST_F(MainLoop, GameReturningFalseEndsTheLoopWithStatusZeroAndNoFinalSwap) {
    last = LastFrame{};
    EXPECT_EQ(run_platform(GameEntry{record_window_then, nullptr, nullptr, {}}), 0);
    EXPECT_EQ(last.calls, 2);

    // The blue frame was swapped, so the read-back does show swaps...
    ASSERT_TRUE(last.read_after_first_swap);
    ASSERT_EQ(last.after_first_swap, BLUE);
    // ...and the red frame, whose game call returned false, never was.
    uint32_t shown = 0;
    place_window_on_top(last.window, 1700, 960, 200, 100);
    ASSERT_TRUE(read_window_pixel(last.window, 10, 10, &shown));
    EXPECT_EQ(shown, BLUE) << std::hex << shown;
}

// --- window events -------------------------------------------------------------

struct Viewport {
    GLint x, y, width, height;
    bool operator==(const Viewport& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

Viewport current_viewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

struct Resize {
    int calls;
    Viewport seen;
};
Resize resize;

bool resize_to_800_by_600(GameMemory*, uint64_t, double, GameInput*, PlatformServices*) {
    resize.calls += 1;
    if (resize.calls == 1) {
        resize_window_externally(SDL_GL_GetCurrentWindow(), 800, 600);
        return true;
    }
    resize.seen = current_viewport();
    // The server's notice may take a few frames to arrive.
    return !(resize.seen == Viewport{0, 75, 800, 450}) && resize.calls < 300;
}

TEST_F(MainLoop, ResizingTheWindowSetsTheRendererUpForTheNewWidthAndHeight) {
    resize = Resize{};
    EXPECT_EQ(run_platform(GameEntry{resize_to_800_by_600, nullptr, nullptr, {}}), 0);
    // renderer_init's 16:9 viewport for 800 x 600; with width and height
    // swapped it would be (0, 231, 600, 337).
    EXPECT_EQ(resize.seen, (Viewport{0, 75, 800, 450}))
        << resize.seen.x << " " << resize.seen.y << " " << resize.seen.width << " " << resize.seen.height;
}

struct Move {
    int calls;
    int start_x;
    bool moved;
    Viewport seen;
};
Move move;

bool move_the_window(GameMemory*, uint64_t, double, GameInput*, PlatformServices*) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    move.calls += 1;
    int x, y;
    SDL_GetWindowPosition(window, &x, &y);
    if (move.calls == 1) {
        // A mark that only a renderer_init call would overwrite.
        glViewport(1, 2, 3, 4);
        move.start_x = x;
        move_window_externally(window, x + 40, y);
        return true;
    }
    // SDL updates the position in the same event pump that queues the move
    // event, so once it shows, that event has been through the drain.
    move.moved = x == move.start_x + 40;
    move.seen = current_viewport();
    return !move.moved && move.calls < 300;
}

TEST_F(MainLoop, MovingTheWindowLeavesTheRendererAlone) {
    move = Move{};
    EXPECT_EQ(run_platform(GameEntry{move_the_window, nullptr, nullptr, {}}), 0);
    ASSERT_TRUE(move.moved);
    EXPECT_EQ(move.seen, (Viewport{1, 2, 3, 4}));
}

// --- keys ----------------------------------------------------------------------

struct F11Frame {
    bool fullscreen;
    bool ended_down;
    int32_t half_transitions;
    bool operator==(const F11Frame& o) const {
        return fullscreen == o.fullscreen && ended_down == o.ended_down &&
               half_transitions == o.half_transitions;
    }
};
std::ostream& operator<<(std::ostream& out, const F11Frame& f) {
    return out << "{fullscreen " << f.fullscreen << ", down " << f.ended_down << ", count "
               << f.half_transitions << "}";
}

std::vector<F11Frame> f11_frames;

bool hold_f11_then_press_again(GameMemory*, uint64_t, double, GameInput* input, PlatformServices*) {
    size_t frame = f11_frames.size();
    f11_frames.push_back(
        {window_is_fullscreen(), input->key_f11.ended_down, input->key_f11.half_transitions});
    if (frame == 0) push_key(SDL_KEYDOWN, SDLK_F11, false);
    if (frame >= 1 && frame <= 8) push_key(SDL_KEYDOWN, SDLK_F11, true);  // automatic repeat
    if (frame == 9) push_key(SDL_KEYUP, SDLK_F11, false);
    if (frame == 10) push_key(SDL_KEYDOWN, SDLK_F11, false);
    return frame < 11;
}

TEST_F(MainLoop, F11HeldForManyFramesTogglesOnceAndAFreshPressTogglesBack) {
    f11_frames.clear();
    EXPECT_EQ(run_platform(GameEntry{hold_f11_then_press_again, nullptr, nullptr, {}}), 0);
    const F11Frame windowed_up = {false, false, 0}, full_held = {true, true, 0};
    std::vector<F11Frame> expected = {windowed_up};
    for (int i = 0; i < 9; ++i) expected.push_back(full_held);  // acted on, then the press is spent
    expected.push_back({true, false, 1});                       // released: counted, nothing toggles
    expected.push_back({false, true, 0});                       // pressed again: back to a window
    EXPECT_EQ(f11_frames, expected);
}

bool tap_f11_within_one_drain(GameMemory*, uint64_t, double, GameInput* input, PlatformServices*) {
    f11_frames.push_back(
        {window_is_fullscreen(), input->key_f11.ended_down, input->key_f11.half_transitions});
    if (f11_frames.size() == 1) {
        push_key(SDL_KEYDOWN, SDLK_F11, false);
        push_key(SDL_KEYUP, SDLK_F11, false);
    }
    return f11_frames.size() < 3;
}

// A tap no frame would have seen: its release waits for one frame, so the
// tap toggles like any press and the game sees the key up after it.
TEST_F(MainLoop, F11DownAndUpWithinOneDrainTogglesOnceAndIsReleasedAfterTheFrame) {
    f11_frames.clear();
    EXPECT_EQ(run_platform(GameEntry{tap_f11_within_one_drain, nullptr, nullptr, {}}), 0);
    EXPECT_EQ(f11_frames, (std::vector<F11Frame>{{false, false, 0}, {true, true, 0}, {true, false, 1}}));
}

// The buttons that are not up with a zero count, as "index down/count".
std::string moved_buttons(const GameInput& input) {
    std::string text;
    const ButtonState* b = &input.key_left;
    for (int i = 0; i < NAMED_BUTTON_COUNT + FUNCTION_KEY_COUNT; ++i) {
        if (b[i].ended_down || b[i].half_transitions)
            text += std::to_string(i) + " " + std::to_string(b[i].ended_down) + "/" +
                    std::to_string(b[i].half_transitions) + "; ";
    }
    return text;
}

struct XKeys {
    int calls;
    GameInput seen;
};
XKeys x_keys;

bool shift_z_and_space_from_the_server(GameMemory*, uint64_t, double, GameInput* input, PlatformServices*) {
    x_keys.calls += 1;
    if (x_keys.calls == 1) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        send_key_to_window(window, XK_Shift_L, false, true);
        send_key_to_window(window, XK_z, true, true);
        send_key_to_window(window, XK_space, true, true);
        return true;
    }
    // The first frame in which any button moved.
    x_keys.seen = *input;
    GameInput untouched = {};
    return same_buttons(*input, untouched) && x_keys.calls < 300;
}

TEST_F(MainLoop, KeysFromTheServerReachTheirButtonsWhateverTheModifiers) {
    x_keys = XKeys{};
    EXPECT_EQ(run_platform(GameEntry{shift_z_and_space_from_the_server, nullptr, nullptr, {}}), 0);
    // Shifted z is still z; Shift and Space drive nothing. (Should the window
    // lose the focus to another test's window meanwhile, SDL releases z at
    // once, which leaves it up with a count of 2: still z's own button.)
    GameInput pressed = {}, pressed_and_let_go = {};
    pressed.key_z = {true, 1};
    pressed_and_let_go.key_z = {false, 2};
    EXPECT_TRUE(same_buttons(x_keys.seen, pressed) || same_buttons(x_keys.seen, pressed_and_let_go))
        << moved_buttons(x_keys.seen);
}

// --- ending the process --------------------------------------------------------

int close_calls;

bool push_quit_then_fail_if_called_again(GameMemory*, uint64_t, double, GameInput*, PlatformServices*) {
    if (++close_calls > 1) _exit(3);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    push_key(SDL_KEYDOWN, SDLK_z, false);  // events queued behind the quit do not matter
    return true;
}

bool never_called(GameMemory*, uint64_t, double, GameInput*, PlatformServices*) {
    _exit(3);
}

using MainLoopDeathTest = MainLoop;

// The loop ends (so the world can be kept) and its status is the process's.
TEST_F(MainLoopDeathTest, WindowCloseEndsTheLoopWithStatusZeroWithoutCallingTheGameAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            _exit(run_platform(GameEntry{push_quit_then_fail_if_called_again, nullptr, nullptr, {}}));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainLoopDeathTest, StartUpFailuresSayWhatFailedAndWhyAndGiveStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
            exit(run_platform(GameEntry{never_called, nullptr, nullptr, {}}));
        },
        ::testing::ExitedWithCode(1), "^Quillet could not start: SDL_Init: no_such_driver not available\n$");
    // SDL's dummy video driver starts, but has no OpenGL for a window.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            exit(run_platform(GameEntry{never_called, nullptr, nullptr, {}}));
        },
        ::testing::ExitedWithCode(1), "^Quillet could not start: SDL_CreateWindow: .*OpenGL.*\n$");
}

}  // namespace
