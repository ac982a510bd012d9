// How keys, pad buttons, sticks and several pads combine into one button, by
// the keyboard's rule, without SDL.
#include "platform/input_sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/idle_frames.h"

namespace {

const int LEFT = GameButton_Left, RIGHT = GameButton_Right, UP = GameButton_Up, DOWN = GameButton_Down,
          Z = GameButton_Z, X = GameButton_X, S = GameButton_S, ESCAPE = GameButton_Escape;

struct Inputs {
    InputSources sources = {};
    GameInput input = {};
    ButtonState& operator[](int button) { return *game_button(&input, button); }
    // The platform's call after a frame of the game's that used no press.
    void frame(double dt = 1.0 / 60.0) { input_frame_ran(&sources, &input, dt); }
    // After a frame whose fixed step used every press.
    void step_frame() {
        for (int i = 0; i < GAME_BUTTON_COUNT; ++i) game_button(&input, i)->half_transitions = 0;
        frame();
    }
    // Enough frames that a release held back for any press has come through.
    void idle() { run_idle_frames(&sources, &input); }
};

void expect_button(Inputs& in, int button, bool down, int32_t count) {
    EXPECT_EQ(in[button].ended_down, down) << "button " << button;
    EXPECT_EQ(in[button].half_transitions, count) << "button " << button;
}

// The buttons that are not up with a zero count, as "index down/count".
std::string moved(Inputs& in) {
    std::string text;
    for (int i = 0; i < GAME_BUTTON_COUNT; ++i)
        if (in[i].ended_down || in[i].half_transitions)
            text += std::to_string(i) + " " + std::to_string(in[i].ended_down) + "/" +
                    std::to_string(in[i].half_transitions) + "; ";
    return text;
}

TEST(InputSources, ButtonNumbersFollowTheRecord) {
    GameInput input = {};
    EXPECT_EQ(game_button(&input, 0), &input.key_left);
    EXPECT_EQ(game_button(&input, 4), &input.key_z);
    EXPECT_EQ(game_button(&input, 8), &input.key_escape);
    EXPECT_EQ(game_button(&input, 9), &input.key_f1);
    EXPECT_EQ(game_button(&input, 20), &input.key_f12);
}

TEST(InputSources, EachPadButtonDrivesItsGameButtonAndBackOrStartAloneNothing) {
    struct Case {
        PadButton pad;
        int button;  // -1: none
    };
    const Case cases[] = {
        {PadButton_South, Z},       {PadButton_East, X},          {PadButton_West, X},
        {PadButton_North, S},       {PadButton_DpadUp, UP},       {PadButton_DpadDown, DOWN},
        {PadButton_DpadLeft, LEFT}, {PadButton_DpadRight, RIGHT}, {PadButton_Back, -1},
        {PadButton_Start, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        Inputs in;
        set_pad_button(&in.sources, &in.input, 3, c.pad, true);
        EXPECT_EQ(moved(in), c.button < 0 ? "" : std::to_string(c.button) + " 1/1; ");
        in.idle();
        set_pad_button(&in.sources, &in.input, 3, c.pad, false);
        EXPECT_EQ(moved(in), c.button < 0 ? "" : std::to_string(c.button) + " 0/2; ");
    }
}

TEST(InputSources, TwoHeldSourcesMakeOnePressAndOneRelease) {
    // z, then A; z let go; A let go: one press, one release.
    Inputs in;
    set_key_source(&in.sources, &in.input, Z, true);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, true);
    expect_button(in, Z, true, 1);
    in.idle();
    set_key_source(&in.sources, &in.input, Z, false);
    expect_button(in, Z, true, 1);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, false);
    expect_button(in, Z, false, 2);

    // B and X both drive x; the second down and the first up change nothing.
    set_pad_button(&in.sources, &in.input, 0, PadButton_East, true);
    set_pad_button(&in.sources, &in.input, 0, PadButton_West, true);
    set_pad_button(&in.sources, &in.input, 0, PadButton_East, false);
    expect_button(in, X, true, 1);

    // The D-pad and the stick on one pad, and the arrow key.
    set_pad_button(&in.sources, &in.input, 0, PadButton_DpadRight, true);
    set_pad_axis(&in.sources, &in.input, 0, PadAxis_LeftX, 1.0f);
    set_key_source(&in.sources, &in.input, RIGHT, true);
    in.idle();
    set_pad_button(&in.sources, &in.input, 0, PadButton_DpadRight, false);
    set_pad_axis(&in.sources, &in.input, 0, PadAxis_LeftX, 0.0f);
    expect_button(in, RIGHT, true, 1);
    set_key_source(&in.sources, &in.input, RIGHT, false);
    expect_button(in, RIGHT, false, 2);
}

TEST(InputSources, SeveralPadsDriveOnePlayer) {
    Inputs in;
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, true);
    set_pad_button(&in.sources, &in.input, 7, PadButton_South, true);
    in.idle();
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, false);
    expect_button(in, Z, true, 1);
    set_pad_button(&in.sources, &in.input, 7, PadButton_South, false);
    expect_button(in, Z, false, 2);
    // A slot out of range is no pad at all.
    set_pad_button(&in.sources, &in.input, PAD_SLOT_COUNT, PadButton_South, true);
    set_pad_button(&in.sources, &in.input, -1, PadButton_South, true);
    set_pad_axis(&in.sources, &in.input, PAD_SLOT_COUNT, PadAxis_LeftX, 1.0f);
    expect_button(in, Z, false, 2);
    expect_button(in, RIGHT, false, 0);
}

TEST(InputSources, StickHoldsFromHalfTravelAndLetsGoBelowAThird) {
    struct Step {
        float x;
        bool left, right;
    };
    // Each step's stick position and what is held after it. In between the
    // thresholds the direction stays as it was.
    const Step steps[] = {
        {0.1f, false, false}, {0.49f, false, false}, {0.5f, false, true},    {0.4f, false, true},
        {0.34f, false, true}, {0.45f, false, true},  {0.333f, false, false}, {0.45f, false, false},
        {1.0f, false, true},  {-1.0f, true, false},  {-0.34f, true, false},  {-0.2f, false, false},
        {-0.6f, true, false}, {NAN, false, false},   {-0.4f, false, false},
    };
    Inputs in;
    int32_t left_count = 0, right_count = 0;
    bool left = false, right = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        set_pad_axis(&in.sources, &in.input, 2, PadAxis_LeftX, s.x);
        in.idle();
        left_count += s.left != left, right_count += s.right != right;
        left = s.left, right = s.right;
        expect_button(in, LEFT, s.left, left_count);
        expect_button(in, RIGHT, s.right, right_count);
    }
    EXPECT_EQ(in[UP].half_transitions + in[DOWN].half_transitions, 0) << "x moved y";
}

TEST(InputSources, TheVerticalAxisIsUpNegativeAndDiagonalsHoldBothDirections) {
    Inputs in;
    set_pad_axis(&in.sources, &in.input, 0, PadAxis_LeftY, -0.6f);
    EXPECT_EQ(moved(in), "2 1/1; ");
    in.idle();
    set_pad_axis(&in.sources, &in.input, 0, PadAxis_LeftY, 0.0f);
    set_pad_axis(&in.sources, &in.input, 0, PadAxis_LeftY, 0.6f);
    EXPECT_EQ(moved(in), "2 0/2; 3 1/1; ");

    // Full tilt towards up-right: 0.707 on both axes.
    Inputs diagonal;
    set_pad_axis(&diagonal.sources, &diagonal.input, 0, PadAxis_LeftX, 0.707f);
    set_pad_axis(&diagonal.sources, &diagonal.input, 0, PadAxis_LeftY, -0.707f);
    EXPECT_EQ(moved(diagonal), "1 1/1; 2 1/1; ");
    // Mostly right (20 degrees above): right only.
    Inputs shallow;
    set_pad_axis(&shallow.sources, &shallow.input, 0, PadAxis_LeftX, 0.94f);
    set_pad_axis(&shallow.sources, &shallow.input, 0, PadAxis_LeftY, -0.34f);
    EXPECT_EQ(moved(shallow), "1 1/1; ");
}

TEST(InputSources, BackAndStartHeldTogetherOnOnePadAreEscape) {
    Inputs in;
    set_pad_button(&in.sources, &in.input, 0, PadButton_Back, true);
    EXPECT_EQ(moved(in), "");
    set_pad_button(&in.sources, &in.input, 0, PadButton_Start, true);
    expect_button(in, ESCAPE, true, 1);
    in.idle();
    // Letting go of either ends the chord; holding the other and pressing
    // again is a fresh Escape.
    set_pad_button(&in.sources, &in.input, 0, PadButton_Back, false);
    expect_button(in, ESCAPE, false, 2);
    set_pad_button(&in.sources, &in.input, 0, PadButton_Back, true);
    expect_button(in, ESCAPE, true, 3);
    // The Escape key while the chord is held is no new press.
    set_key_source(&in.sources, &in.input, ESCAPE, true);
    set_pad_button(&in.sources, &in.input, 0, PadButton_Start, false);
    expect_button(in, ESCAPE, true, 3);

    // Back on one pad and Start on another are two people, not a chord.
    Inputs two;
    set_pad_button(&two.sources, &two.input, 0, PadButton_Back, true);
    set_pad_button(&two.sources, &two.input, 1, PadButton_Start, true);
    EXPECT_EQ(moved(two), "");
}

TEST(InputSources, ReleasingAPadLetsGoOfAllItHeldButNotOfOtherSources) {
    Inputs in;
    set_pad_button(&in.sources, &in.input, 1, PadButton_South, true);
    set_pad_button(&in.sources, &in.input, 1, PadButton_West, true);
    set_pad_button(&in.sources, &in.input, 1, PadButton_Back, true);
    set_pad_button(&in.sources, &in.input, 1, PadButton_Start, true);
    set_pad_axis(&in.sources, &in.input, 1, PadAxis_LeftX, 1.0f);
    set_pad_axis(&in.sources, &in.input, 1, PadAxis_LeftY, 1.0f);
    set_pad_button(&in.sources, &in.input, 2, PadButton_North, true);
    set_key_source(&in.sources, &in.input, X, true);
    in.idle();
    release_pad(&in.sources, &in.input, 1);
    EXPECT_EQ(moved(in), "1 0/2; 3 0/2; 4 0/2; 5 1/1; 6 1/1; 8 0/2; ");
    // The slot is empty again: the stick must pass half travel anew.
    set_pad_axis(&in.sources, &in.input, 1, PadAxis_LeftX, 0.4f);
    expect_button(in, RIGHT, false, 2);
}

TEST(InputSources, AReadingAppliesEveryButtonAndAxisAndAnUnchangedOneNothing) {
    Inputs in;
    PadReading reading = {};
    reading.buttons[PadButton_South] = true;
    reading.buttons[PadButton_DpadDown] = true;
    reading.axes[PadAxis_LeftX] = -0.8f;
    apply_pad_reading(&in.sources, &in.input, 5, &reading);
    EXPECT_EQ(moved(in), "0 1/1; 3 1/1; 4 1/1; ");
    in.idle();
    apply_pad_reading(&in.sources, &in.input, 5, &reading);
    EXPECT_EQ(moved(in), "0 1/1; 3 1/1; 4 1/1; ");
    // Back towards the middle but above a third: still left.
    reading.axes[PadAxis_LeftX] = -0.4f;
    reading.buttons[PadButton_South] = false;
    apply_pad_reading(&in.sources, &in.input, 5, &reading);
    EXPECT_EQ(moved(in), "0 1/1; 3 1/1; 4 0/2; ");
}

TEST(InputSources, CountsGrowFromWhereverTheGameLeftThem) {
    Inputs in;
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, true);
    in.step_frame();
    set_key_source(&in.sources, &in.input, Z, true);
    expect_button(in, Z, true, 0);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, false);
    set_key_source(&in.sources, &in.input, Z, false);
    expect_button(in, Z, false, 1);
}

// A release waits for the game to use the press, by key, pad, stick or
// touch alike: a frame that ran no step has not used it, whether the
// release came before that frame or after it.
TEST(InputSources, AReleaseWaitsUntilAStepHasUsedThePress) {
    struct Source {
        const char* name;
        int button;
        void (*set)(Inputs& in, bool down);
    };
    const Source sources[] = {
        {"key", Z, [](Inputs& in, bool down) { set_key_source(&in.sources, &in.input, Z, down); }},
        {"pad button", Z,
         [](Inputs& in, bool down) { set_pad_button(&in.sources, &in.input, 2, PadButton_South, down); }},
        {"stick", DOWN,
         [](Inputs& in, bool down) {
             set_pad_axis(&in.sources, &in.input, 0, PadAxis_LeftY, down ? 1.0f : 0.0f);
         }},
        {"touch", Z,
         [](Inputs& in, bool down) { set_touch_control(&in.sources, &in.input, TouchControl_Jump, down); }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const int button = source.button;
        Inputs in;
        source.set(in, true);
        source.set(in, false);
        expect_button(in, button, true, 1);  // pressed() holds for the next step
        in.frame(1.0 / 240.0);
        in.frame(1.0 / 240.0);
        expect_button(in, button, true, 1);
        in.step_frame();
        expect_button(in, button, false, 1);
        in.frame();
        expect_button(in, button, false, 1);

        // Let go after a frame saw it down, before a step.
        source.set(in, true);
        in.frame(1.0 / 240.0);
        source.set(in, false);
        expect_button(in, button, true, 2);
        in.step_frame();
        expect_button(in, button, false, 1);

        // Held past the step that used it: the release comes at once.
        source.set(in, true);
        in.step_frame();
        source.set(in, false);
        expect_button(in, button, false, 1);

        // Tapped twice before a step: one press, down until the step.
        source.set(in, true);
        source.set(in, false);
        source.set(in, true);
        source.set(in, false);
        expect_button(in, button, true, 2);
        in.step_frame();
        expect_button(in, button, false, 1);

        // Pressed again while the release waits: still down after the step.
        source.set(in, true);
        source.set(in, false);
        in.frame();
        source.set(in, true);
        in.step_frame();
        expect_button(in, button, true, 0);
        source.set(in, false);
        expect_button(in, button, false, 1);
    }
}

// Each button waits for its own count: a debug key that acts clears only
// its own (as the platform's F11 does), and that is its press used.
TEST(InputSources, AButtonWhoseCountTheGameClearedIsLetGoAlone) {
    Inputs in;
    const int f5 = GameButton_F1 + 4;
    for (int button : {Z, f5}) {
        set_key_source(&in.sources, &in.input, button, true);
        set_key_source(&in.sources, &in.input, button, false);
    }
    in[f5].half_transitions = 0;
    in.frame();
    expect_button(in, f5, false, 1);
    expect_button(in, Z, true, 1);
}

// Where no step runs (the title, the death screen) nothing uses a press:
// its release then comes once the frames after the first that saw it have
// run for a step and a half. The first frame's own time does not count,
// so z on the title, which starts play in that frame, reaches the step of
// the next one, however long the first was.
TEST(InputSources, AReleaseNothingUsesComesAfterAStepAndAHalfOfLaterFrames) {
    struct Case {
        const char* name;
        std::vector<double> held_for;  // frames after which it is still down
        double last;                   // the frame after which it is let go
    };
    const Case cases[] = {
        {"a long first frame", {1.0, 0.02}, 0.01},
        {"at 60 Hz", {1.0 / 60.0, 1.0 / 60.0}, 1.0 / 60.0},
        {"at 240 Hz", {0.0, 0.005, 0.005, 0.005, 0.005}, 0.006},
        {"a NaN, a negative dt and an empty frame add nothing", {0.0, NAN, -1.0, 0.0, 0.02}, 0.01},
        {"an endless frame", {0.0}, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in;
        set_key_source(&in.sources, &in.input, X, true);
        set_key_source(&in.sources, &in.input, X, false);
        for (double dt : c.held_for) {
            in.frame(dt);
            expect_button(in, X, true, 1);
        }
        in.frame(c.last);
        expect_button(in, X, false, 2);
    }
}

TEST(InputSources, AHeldBackReleaseComesOnlyOnceEverySourceIsUp) {
    // z tapped while A goes down before the frame: the release after the
    // step must not let go of the button A still holds.
    Inputs in;
    set_key_source(&in.sources, &in.input, Z, true);
    set_key_source(&in.sources, &in.input, Z, false);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, true);
    in.step_frame();
    expect_button(in, Z, true, 0);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, false);
    expect_button(in, Z, false, 1);
    // A pad unplugged right after its press: the step still sees it.
    set_pad_button(&in.sources, &in.input, 4, PadButton_West, true);
    release_pad(&in.sources, &in.input, 4);
    expect_button(in, X, true, 1);
    in.frame(1.0 / 240.0);
    expect_button(in, X, true, 1);
    in.step_frame();
    expect_button(in, X, false, 1);
}

}  // namespace

TEST(InputSources, TouchControlsDriveTheirButtonsBesideKeysAndPads) {
    const int targets[TouchControl_Count] = {LEFT, RIGHT, UP, DOWN, Z, X, S};
    for (int control = 0; control < TouchControl_Count; ++control) {
        SCOPED_TRACE(control);
        Inputs in;
        set_touch_control(&in.sources, &in.input, control, true);
        EXPECT_EQ(moved(in), std::to_string(targets[control]) + " 1/1; ");
        in.idle();
        set_touch_control(&in.sources, &in.input, control, false);
        EXPECT_EQ(moved(in), std::to_string(targets[control]) + " 0/2; ");
    }

    // Jump touched while z and A are held is no new press, and letting go of
    // the touch while A still holds is no release.
    Inputs in;
    set_key_source(&in.sources, &in.input, Z, true);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, true);
    set_touch_control(&in.sources, &in.input, TouchControl_Jump, true);
    in.idle();
    set_key_source(&in.sources, &in.input, Z, false);
    set_touch_control(&in.sources, &in.input, TouchControl_Jump, false);
    expect_button(in, Z, true, 1);
    set_pad_button(&in.sources, &in.input, 0, PadButton_South, false);
    expect_button(in, Z, false, 2);

    // Unknown controls change nothing; releasing all lets go of every touch
    // but not of a key that still holds.
    set_touch_control(&in.sources, &in.input, TouchControl_Count, true);
    set_touch_control(&in.sources, &in.input, -1, true);
    EXPECT_EQ(moved(in), "4 0/2; ");
    set_touch_control(&in.sources, &in.input, TouchControl_Right, true);
    set_touch_control(&in.sources, &in.input, TouchControl_Anchor, true);
    set_touch_control(&in.sources, &in.input, TouchControl_Up, true);
    set_key_source(&in.sources, &in.input, UP, true);
    in.idle();
    release_touch_controls(&in.sources, &in.input);
    expect_button(in, RIGHT, false, 2);
    expect_button(in, X, false, 2);
    expect_button(in, UP, true, 1);
}
