// Pads through real SDL: virtual joysticks described as game controllers, so
// SDL's controller mapping and its add, remove, button and axis events are
// the ones a real pad gives. Most cases drain the queue here exactly as the
// loop does; the last runs the real loop with a pad plugged in mid-run.
#include "platform/sdl/gamepads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/pad_bindings.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/main_loop.h"
#include "tests/support/display/virtual_pad.h"
#include "tests/support/idle_frames.h"

namespace {

// Indices for game_button, shortened so that the tables of expected buttons below stay readable.
const int LEFT = GameButton_Left, RIGHT = GameButton_Right, UP = GameButton_Up, DOWN = GameButton_Down,
          Z = GameButton_Z, X = GameButton_X, S = GameButton_S, ESCAPE = GameButton_Escape;

// A copy of one button's state that a single EXPECT_EQ can check whole. From a cleared input,
// {true, 1} is a fresh press and {false, 2} a press with its release; a count above that would
// mean some event was counted twice.
struct Button {
    bool down;
    int32_t count;
    bool operator==(const Button& o) const { return down == o.down && count == o.count; }
};
// gtest prints the two values of a failed EXPECT_EQ through this, and finds it because it sits in
// the same namespace as Button.
std::ostream& operator<<(std::ostream& out, const Button& b) {
    return out << "{down " << b.down << ", count " << b.count << "}";
}

// One player's pads, sources and input, wired as the loop wires them. A test changes a virtual pad
// or pushes a key, calls drain() so that SDL's events reach the sources, then reads the outcome
// with button().
class GamepadEvents : public ::testing::Test {
   protected:
    void SetUp() override {
        // No subsystem is asked for here: start_gamepads gets SDL_InitSubSystem as an argument and
        // starts what it needs through it. A failed ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        ASSERT_TRUE(start_gamepads(&pads, &sources, &input, SDL_InitSubSystem)) << SDL_GetError();
    }
    // Shuts down all of SDL's subsystems, so pads and queued events of one test do not reach the
    // next.
    void TearDown() override { SDL_Quit(); }

    // The loop's drain, for keys and pads, after frames that let through any
    // release held back for an earlier press.
    void drain() {
        // The frames run before the poll, so a press taken in by the previous drain has had its
        // time and a release polled below shows at once. That is why a test puts a drain between a
        // press and its release and can then expect {false, 2}.
        run_idle_frames(&sources, &input);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                key_event_to_sources(&sources, &input, event.type, event.key.keysym.sym);
            else
                handle_gamepad_event(&pads, &sources, &input, &event);
        }
    }

    // Returns with the pad already open, since the drain handles the added event that attaching it
    // causes.
    VirtualPad attach(const char* name) {
        VirtualPad pad;
        char error[256] = "";
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so only
        // compile in functions returning void.
        EXPECT_TRUE(attach_virtual_pad(&pad, name, error, sizeof error)) << error;
        drain();
        return pad;
    }

    // Copies the state out, so a value taken earlier does not change with later events.
    Button button(int index) {
        ButtonState* b = game_button(&input, index);
        return {b->ended_down, b->half_transitions};
    }

    // Has no initialiser here: start_gamepads gets it in SetUp before any test uses it. The
    // sources and the input start zeroed, with nothing held and all counts at 0.
    Gamepads pads;
    InputSources sources = {};
    GameInput input = {};
};

// Puts a key event in SDL's own queue, so keys and pad events reach drain() by the same way.
// SDL_PushEvent copies the event, so the local one may go out of scope.
void push_key(uint32_t type, SDL_Keycode key_code) {
    SDL_Event event = {};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key_code;
    SDL_PushEvent(&event);
}

TEST_F(GamepadEvents, AnAttachedPadsButtonsDriveTheirGameButtons) {
    VirtualPad pad = attach("pad");
    ASSERT_EQ(open_gamepad_count(&pads), 1);
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_A, true);
    drain();
    EXPECT_EQ(button(Z), (Button{true, 1})) << "A is a fresh z";
    // The input is not cleared in between, so the release adds to the press's count: 1 becomes 2.
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_A, false);
    drain();
    EXPECT_EQ(button(Z), (Button{false, 2}));

    struct Case {
        SDL_GameControllerButton sdl;
        int button;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_B, X},
        {SDL_CONTROLLER_BUTTON_X, X},
        {SDL_CONTROLLER_BUTTON_Y, S},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.sdl));
        // Only the input is cleared, not the sources. The round before has let its button go, so
        // the sources hold nothing and still agree with a zeroed input.
        input = {};
        press_pad_button(&pad, c.sdl, true);
        drain();
        EXPECT_EQ(button(c.button), (Button{true, 1}));
        press_pad_button(&pad, c.sdl, false);
        drain();
        EXPECT_EQ(button(c.button), (Button{false, 2}));
    }

    // Shoulders and the guide button drive nothing; Back and Start only together.
    input = {};
    // All three stay held from here on, so the Start press below completes the pair with a Back
    // that was already down.
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_GUIDE, true);
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_BACK, true);
    drain();
    for (int i = 0; i < GAME_BUTTON_COUNT; ++i) EXPECT_EQ(button(i), (Button{false, 0})) << i;
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_START, true);
    drain();
    EXPECT_EQ(button(ESCAPE), (Button{true, 1}));
    // Letting go of one of the two is enough to release Escape; Start is still held here.
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_BACK, false);
    drain();
    EXPECT_EQ(button(ESCAPE), (Button{false, 2}));
}

TEST_F(GamepadEvents, PadsConfsButtonsDriveTheirActionsAndTheDefaultOnesAreFree) {
    // The result is the button's number plus one, which leaves 0 free to mean that the name is no
    // button.
    EXPECT_EQ(sdl_pad_button_from_name("RightShoulder"), PadButton_RightShoulder + 1u) << "case ignored";
    EXPECT_EQ(sdl_pad_button_from_name("paddle1"), PadButton_Paddle1 + 1u);
    EXPECT_EQ(sdl_pad_button_from_name("guide"), KEY_RESERVED);
    EXPECT_EQ(sdl_pad_button_from_name("lefttrigger"), 0u) << "an axis, not a button";
    PadBindings bindings = default_pad_bindings();
    // A line replaces all the buttons its action had: jump loses A, anchor loses X and left loses
    // the D-pad's left. B moves from anchor to jump. Actions without a line, such as right, keep
    // their defaults.
    const char text[] = "jump = b\nanchor = a, rightshoulder\nleft = leftshoulder\n";
    ASSERT_EQ(
        read_pad_bindings(&bindings, text, sizeof text - 1, "pads.conf", sdl_pad_button_from_name, nullptr),
        0);
    // The bindings are in place before the pad is attached, so it never runs on the default ones
    // in this test.
    use_pad_bindings(&sources, &input, &bindings);
    VirtualPad pad = attach("pad");

    struct Case {
        SDL_GameControllerButton sdl;
        int button;  // -1: none
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_B, Z},
        {SDL_CONTROLLER_BUTTON_A, X},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, X},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, LEFT},
        {SDL_CONTROLLER_BUTTON_X, -1},  // the anchor's default, free
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1},
        {SDL_CONTROLLER_BUTTON_Y, S},  // untouched
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.sdl));
        input = {};
        press_pad_button(&pad, c.sdl, true);
        drain();
        // Looks at every button, so a pad button that drives its new action and still its old one
        // fails too. For -1 no index matches, and all buttons must stay untouched.
        for (int i = 0; i < GAME_BUTTON_COUNT; ++i)
            EXPECT_EQ(button(i), (i == c.button ? Button{true, 1} : Button{false, 0})) << "button " << i;
        press_pad_button(&pad, c.sdl, false);
        drain();
    }
    // The stick and Back + Start are not the file's.
    input = {};
    // The D-pad's left was freed above, yet the stick must still drive Left.
    tilt_pad_axis(&pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_BACK, true);
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_START, true);
    drain();
    EXPECT_EQ(button(LEFT), (Button{true, 1}));
    EXPECT_EQ(button(ESCAPE), (Button{true, 1}));
    detach_virtual_pad(&pad);
}

TEST_F(GamepadEvents, TheStickHoldsRightPastHalfTravelAndLetsGoBelowAThird) {
    VirtualPad pad = attach("pad");
    // One stick position and what Right must be once it is drained, counted from the start of the
    // test.
    struct Step {
        int16_t x;
        Button right;
    };
    // Half travel is 16384, a third 10923.
    const Step steps[] = {
        {16000, {false, 0}}, {16500, {true, 1}},  {11000, {true, 1}}, {16000, {true, 1}},
        {10900, {false, 2}}, {16000, {false, 2}}, {32767, {true, 3}}, {0, {false, 4}},
    };
    // The counts run on through the steps. 16000 is short of half travel, so nothing happens;
    // 16500 presses; 11000 is still above a third and holds; 10900 releases, count 2. The next
    // 16000 lies between the two limits again, but Right is now up and stays up, until 32767
    // presses it, count 3, and 0 releases it, count 4.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        tilt_pad_axis(&pad, SDL_CONTROLLER_AXIS_LEFTX, s.x);
        drain();
        EXPECT_EQ(button(RIGHT), s.right);
        EXPECT_EQ(button(LEFT), (Button{false, 0}));
    }
    // The far end of the range, where negating the value in 16 bits would overflow. Negative y is
    // up in SDL.
    tilt_pad_axis(&pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    tilt_pad_axis(&pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    drain();
    EXPECT_EQ(button(LEFT), (Button{true, 1}));
    EXPECT_EQ(button(UP), (Button{true, 1}));
    EXPECT_EQ(button(DOWN), (Button{false, 0}));
}

// A button is down while at least one of its sources is. The source pressed first is also let go
// first here, so the button has to pass from the key to the pad without a change in its count.
TEST_F(GamepadEvents, AKeyAndAPadButtonOfOneButtonMakeOnePressAndOneRelease) {
    VirtualPad pad = attach("pad");
    push_key(SDL_KEYDOWN, SDLK_z);
    drain();
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_A, true);
    drain();
    EXPECT_EQ(button(Z), (Button{true, 1})) << "A while z is held is no new press";
    push_key(SDL_KEYUP, SDLK_z);
    drain();
    EXPECT_EQ(button(Z), (Button{true, 1})) << "z let go while A is held is no release";
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_A, false);
    drain();
    EXPECT_EQ(button(Z), (Button{false, 2}));
}

TEST_F(GamepadEvents, TwoPadsDriveOnePlayerAndUnpluggingOneLeavesTheOther) {
    VirtualPad first = attach("first");
    VirtualPad second = attach("second");
    ASSERT_EQ(open_gamepad_count(&pads), 2);
    press_pad_button(&first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    drain();
    // 30000 is past half travel, so Right now has two holders on two pads, and its count stays at
    // 1.
    tilt_pad_axis(&second, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    press_pad_button(&second, SDL_CONTROLLER_BUTTON_Y, true);
    drain();
    EXPECT_EQ(button(RIGHT), (Button{true, 1}));
    EXPECT_EQ(button(S), (Button{true, 1}));

    // The first pad goes while its D-pad button is held. Only its own hold on Right may be
    // dropped.
    detach_virtual_pad(&first);
    drain();
    EXPECT_EQ(open_gamepad_count(&pads), 1);
    EXPECT_EQ(button(RIGHT), (Button{true, 1})) << "the second pad's stick still holds it";
    tilt_pad_axis(&second, SDL_CONTROLLER_AXIS_LEFTX, 0);
    drain();
    EXPECT_EQ(button(RIGHT), (Button{false, 2}));
    detach_virtual_pad(&second);
}

TEST_F(GamepadEvents, UnpluggingAPadWhileItHoldsRightReleasesIt) {
    VirtualPad pad = attach("pad");
    tilt_pad_axis(&pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_X, true);
    drain();
    ASSERT_EQ(button(RIGHT), (Button{true, 1}));
    // The test sends no release for the stick or for X, so both have to come from the handling of
    // the removal, each adding one to its button's count.
    detach_virtual_pad(&pad);
    drain();
    EXPECT_EQ(open_gamepad_count(&pads), 0);
    EXPECT_EQ(button(RIGHT), (Button{false, 2}));
    EXPECT_EQ(button(X), (Button{false, 2}));
    // A pad plugged in afterwards takes the free slot and starts clean.
    VirtualPad again = attach("again");
    // Right's count must also still be 2 after this: opening a pad at rest is neither a press nor
    // a release.
    EXPECT_EQ(open_gamepad_count(&pads), 1);
    EXPECT_EQ(button(RIGHT), (Button{false, 2}));
    detach_virtual_pad(&again);
}

// Does not use the fixture, whose SetUp would start the gamepads before a pad could be there.
TEST(GamepadStartUp, APadPresentAtStartUpIsOpenedOnceAndStartsAsItIsHeld) {
    // The virtual pad needs the joystick subsystem, which start_gamepads has not started yet at
    // this point.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualPad pad;
    char error[256] = "";
    ASSERT_TRUE(attach_virtual_pad(&pad, "early", error, sizeof error)) << error;
    // The pump lets SDL take the press into the joystick's state, so the pad is already held when
    // start_gamepads opens it.
    press_pad_button(&pad, SDL_CONTROLLER_BUTTON_A, true);
    SDL_PumpEvents();

    Gamepads pads;
    InputSources sources = {};
    GameInput input = {};
    ASSERT_TRUE(start_gamepads(&pads, &sources, &input, SDL_InitSubSystem));
    EXPECT_EQ(open_gamepad_count(&pads), 1);
    // No event has been handled yet, so the press can only come from the state start_gamepads read
    // on opening the pad.
    EXPECT_TRUE(input.key_z.ended_down);
    // SDL announces the same pad again with an added event.
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_gamepad_event(&pads, &sources, &input, &event);
    // Opening the pad a second time would give 2 here, and counting the held A again would raise
    // the count checked next.
    EXPECT_EQ(open_gamepad_count(&pads), 1);
    EXPECT_EQ(input.key_z.half_transitions, 1);
    detach_virtual_pad(&pad);
    SDL_Quit();
}

// Takes the place of SDL_InitSubSystem: a nonzero result means failure, and the text set here is
// what start_gamepads must repeat in its message.
int refuse(uint32_t) {
    SDL_SetError("no controllers in this test");
    return -1;
}

TEST(GamepadStartUp, WithoutTheSubsystemOneLineSaysSoAndPadEventsDoNothing) {
    Gamepads pads;
    InputSources sources = {};
    GameInput input = {};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(start_gamepads(&pads, &sources, &input, refuse));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Gamepads are not available (no controllers in this test); playing with the keyboard\n");
    // For an added event, which is a device index and not an instance id, so this one names the
    // first device. After a failed start, handling it must open nothing.
    SDL_Event event = {};
    event.type = SDL_CONTROLLERDEVICEADDED;
    event.cdevice.which = 0;
    handle_gamepad_event(&pads, &sources, &input, &event);
    EXPECT_EQ(open_gamepad_count(&pads), 0);
}

// --- in the real loop ---------------------------------------------------------

struct LoopScript {
    // Calls so far, counted from 1.
    int frame;
    VirtualPad pad;
    std::string error;
    // The frame at which each step was first seen. 0 means not yet, which cannot be mistaken for a
    // frame because the count starts at 1.
    int z_frame, right_frame, released_frame;
    // The button as it was at that frame, copied because the loop's input goes on changing.
    ButtonState z_seen, right_seen, right_after_unplug;
};
// At namespace scope because the loop calls the frame function with its own arguments, and the
// test has to read the results after the run.
LoopScript script;

// Plugs a pad in once the loop runs, presses A, tilts the stick right and
// unplugs the pad while it holds Right, waiting for the loop at each step.
bool plug_in_a_pad_mid_run(GameMemory*, uint64_t, double, GameInput* input, PlatformServices*) {
    int frame = ++script.frame;
    // Ends the run if a step never comes. The frame number of that step is then still 0, and the
    // test's ASSERTs tell which one it was.
    if (frame > 600) return false;
    if (frame == 3) {
        char error[256] = "";
        if (!attach_virtual_pad(&script.pad, "mid-run", error, sizeof error)) {
            script.error = error;
            return false;
        }
        // Pressed in the same call that attaches the pad, before the loop has had a turn to open
        // it.
        press_pad_button(&script.pad, SDL_CONTROLLER_BUTTON_A, true);
        return true;
    }
    // A zero z_frame lets this step run once only, even though the button may stay down for
    // several frames.
    if (frame > 3 && !script.z_frame && input->key_z.ended_down) {
        script.z_frame = frame;
        script.z_seen = input->key_z;
        press_pad_button(&script.pad, SDL_CONTROLLER_BUTTON_A, false);
        tilt_pad_axis(&script.pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        return true;
    }
    if (script.z_frame && !script.right_frame && input->key_right.ended_down) {
        script.right_frame = frame;
        script.right_seen = input->key_right;
        // Detached with the stick still tilted, so the release awaited below is the unplugging's
        // doing.
        detach_virtual_pad(&script.pad);
        return true;
    }
    if (script.right_frame && !input->key_right.ended_down) {
        script.released_frame = frame;
        script.right_after_unplug = input->key_right;
        return false;
    }
    return true;
}

TEST(GamepadLoop, APadPluggedInWhileTheLoopRunsDrivesTheButtonsAndUnpluggingReleasesThem) {
    // The 0 leaves a driver that is already set in the environment as it is.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Other tests' windows share this display and may hold the focus; SDL
    // drops pad presses for an unfocused window unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    script = LoopScript{};
    EXPECT_EQ(run_platform(GameEntry{plug_in_a_pad_mid_run, nullptr, nullptr, {}}), 0);
    // Checked first, since after a failed attach the steps below never took place.
    ASSERT_EQ(script.error, "");
    ASSERT_GT(script.z_frame, 0) << "A never reached key_z";
    EXPECT_EQ(script.z_seen.half_transitions, 1);
    ASSERT_GT(script.right_frame, 0) << "the stick never reached key_right";
    EXPECT_EQ(script.right_seen.half_transitions, 1);
    ASSERT_GT(script.released_frame, 0) << "unplugging left Right held";
    // The frame function never clears the counts, so the press and the release together make 2.
    EXPECT_EQ(script.right_after_unplug.half_transitions, 2);
    SDL_Quit();
}

}  // namespace
