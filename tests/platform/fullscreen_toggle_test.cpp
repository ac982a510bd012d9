// The F11 rule with a window-mode setter that we control, so that the failure
// path can be driven as easily as success.
#include "platform/fullscreen_toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Setter {
    int result;
    std::vector<uint32_t> calls;
};
Setter setter;

int recording_setter(SDL_Window*, uint32_t flags) {
    setter.calls.push_back(flags);
    return setter.result;
}

struct Case {
    const char* name;
    ButtonState f11;
    bool fullscreen;
    int setter_result;
    std::vector<uint32_t> expected_calls;
    bool expected_fullscreen;
    int32_t expected_half_transitions;
};

TEST(FullscreenToggle, ActsOnAFreshPressAndFlipsTheFlagOnlyOnSuccess) {
    const uint32_t DESKTOP = SDL_WINDOW_FULLSCREEN_DESKTOP;
    const Case cases[] = {
        {"fresh press in a window", {true, 1}, false, 0, {DESKTOP}, true, 0},
        {"fresh press in fullscreen", {true, 1}, true, 0, {0}, false, 0},
        {"fresh press after a tap and a press", {true, 3}, false, 0, {DESKTOP}, true, 0},
        {"failed switch keeps the flag but eats the press", {true, 1}, false, -1, {DESKTOP}, false, 0},
        {"failed switch back keeps fullscreen", {true, 1}, true, -1, {0}, true, 0},
        {"held down, already acted on", {true, 0}, false, 0, {}, false, 0},
        {"pressed and released within one drain", {false, 2}, false, 0, {}, false, 2},
        {"untouched", {false, 0}, true, 0, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setter = Setter{c.setter_result, {}};
        ButtonState f11 = c.f11;
        bool fullscreen = c.fullscreen;
        act_on_fullscreen_key(&f11, &fullscreen, nullptr, recording_setter);
        EXPECT_EQ(setter.calls, c.expected_calls);
        EXPECT_EQ(fullscreen, c.expected_fullscreen);
        EXPECT_EQ(f11.half_transitions, c.expected_half_transitions);
        EXPECT_EQ(f11.ended_down, c.f11.ended_down);
    }
}

TEST(FullscreenToggle, AfterAFailedSwitchTheNextPressTriesTheSameDirection) {
    setter = Setter{-1, {}};
    ButtonState f11 = {true, 1};
    bool fullscreen = false;
    act_on_fullscreen_key(&f11, &fullscreen, nullptr, recording_setter);
    // Held for a while: nothing more happens.
    act_on_fullscreen_key(&f11, &fullscreen, nullptr, recording_setter);
    // Released and pressed again, and this time the switch works.
    f11 = {true, 2};
    setter.result = 0;
    act_on_fullscreen_key(&f11, &fullscreen, nullptr, recording_setter);
    EXPECT_EQ(setter.calls,
              (std::vector<uint32_t>{SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP}));
    EXPECT_TRUE(fullscreen);
}

}  // namespace
