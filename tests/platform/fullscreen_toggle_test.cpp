// The F11 rule with a window-mode setter that we control, so that the failure
// path can be driven as easily as success.
#include "platform/fullscreen_toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs act_on_fullscreen_key against a fake window-mode setter and checks the modes requested, the
// fullscreen flag and the key's transition count. The tests share one global setter, which logs
// its calls and returns a preset result, so each test resets it first. One test makes a single
// call per table row; the other carries the same flag through a failure and a retry.
struct Setter {
    bool result;
    std::vector<bool> calls;
};
Setter setter;

bool recording_setter(bool fullscreen) {
    setter.calls.push_back(fullscreen);
    return setter.result;
}

struct Case {
    const char* name;
    ButtonState f11;
    bool fullscreen;
    bool setter_result;
    // Holds the opposite of the starting flag when the press acts; empty means the setter must not
    // be called.
    std::vector<bool> expected_calls;
    bool expected_fullscreen;
    // An acted-on press leaves 0 even if the switch fails; an ignored {false, 2} keeps its 2.
    int32_t expected_half_transitions;
};

TEST(FullscreenToggle, ActsOnAFreshPressAndFlipsTheFlagOnlyOnSuccess) {
    const bool WORKS = true, FAILS = false;
    const Case cases[] = {
        {"fresh press in a window", {true, 1}, false, WORKS, {true}, true, 0},
        {"fresh press in fullscreen", {true, 1}, true, WORKS, {false}, false, 0},
        {"fresh press after a tap and a press", {true, 3}, false, WORKS, {true}, true, 0},
        {"failed switch keeps the flag but eats the press", {true, 1}, false, FAILS, {true}, false, 0},
        {"failed switch back keeps fullscreen", {true, 1}, true, FAILS, {false}, true, 0},
        {"held down, already acted on", {true, 0}, false, WORKS, {}, false, 0},
        {"pressed and released within one drain", {false, 2}, false, WORKS, {}, false, 2},
        {"untouched", {false, 0}, true, WORKS, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setter = Setter{c.setter_result, {}};
        ButtonState f11 = c.f11;
        bool fullscreen = c.fullscreen;
        act_on_fullscreen_key(&f11, &fullscreen, recording_setter);
        EXPECT_EQ(setter.calls, c.expected_calls);
        EXPECT_EQ(fullscreen, c.expected_fullscreen);
        EXPECT_EQ(f11.half_transitions, c.expected_half_transitions);
        // Only the count is consumed: the key is still physically down.
        EXPECT_EQ(f11.ended_down, c.f11.ended_down);
    }
}

TEST(FullscreenToggle, AfterAFailedSwitchTheNextPressTriesTheSameDirection) {
    setter = Setter{false, {}};
    ButtonState f11 = {true, 1};
    bool fullscreen = false;
    act_on_fullscreen_key(&f11, &fullscreen, recording_setter);
    // Held for a while: nothing more happens.
    act_on_fullscreen_key(&f11, &fullscreen, recording_setter);
    // Released and pressed again, and this time the switch works.
    f11 = {true, 2};
    setter.result = true;
    act_on_fullscreen_key(&f11, &fullscreen, recording_setter);
    // Two calls, not three: the first zeroed the count, so the held call found no new press.
    EXPECT_EQ(setter.calls, (std::vector<bool>{true, true}));
    EXPECT_TRUE(fullscreen);
}

}  // namespace
