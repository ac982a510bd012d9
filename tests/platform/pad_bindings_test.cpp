// pads.conf read over the default pad buttons, and the buttons it gives
// driving the sources.
#include "platform/pad_bindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// SDL's names, looked up here without SDL (the desktop's lookup is tested
// beside the pads'); Back, Start and Guide are reserved.
uint32_t test_button(const char* name) {
    // The order must be that of PadButton, since a name's place here is taken as its button
    // number.
    const char* const NAMES[PadButton_Count] = {
        "a",         "b",          "x",      "y",       "back",         "start",
        "dpup",      "dpdown",     "dpleft", "dpright", "leftshoulder", "rightshoulder",
        "leftstick", "rightstick", "misc1",  "paddle1", "paddle2",      "paddle3",
        "paddle4",   "touchpad"};
    // This comes before the table: back and start are in it and would pass as ordinary buttons,
    // while guide is not and would be reported as an unknown name.
    if (strcasecmp(name, "back") == 0 || strcasecmp(name, "start") == 0 || strcasecmp(name, "guide") == 0)
        return KEY_RESERVED;
    // One is added so that the first name, a, gives 1 and zero is left to mean no such button.
    for (int b = 0; b < PadButton_Count; ++b)
        if (strcasecmp(name, NAMES[b]) == 0) return static_cast<uint32_t>(b + 1);
    return 0;
}

std::vector<std::string> complaints;
void collect(const char* line) {
    complaints.push_back(line);
}

// A button's targets are a mask with one bit for each GameButton, so one button can drive several
// actions.
constexpr uint32_t bit(int button) {
    return 1u << button;
}

// Only differences from the defaults are listed, so an empty list says that the text changed
// nothing.
struct Case {
    const char* text;
    const char* complaint;  // "" for none
    // The buttons whose targets are not the defaults'.
    std::vector<std::pair<PadButton, uint32_t>> changed;
};

TEST(PadBindings, EachFileGivesItsActionsTheirButtonsAndNamesItsBadLine) {
    // By default south jumps, east and west drive the anchor and north the reel. In the first case
    // west stays unlisted because the anchor's line names x again, while east passes from anchor
    // to jump. In the last, only the first jump line counts: north gains jump beside its own reel,
    // and south is left with nothing.
    const Case cases[] = {
        {"# mine\n  Jump = B \r\nanchor = x, RightShoulder\n",
         "",
         {{PadButton_South, 0},
          {PadButton_East, bit(GameButton_Z)},
          {PadButton_RightShoulder, bit(GameButton_X)}}},
        // Two actions given each other's buttons swap; the anchor's other
        // default, x, is free.
        {"jump = b\nanchor = a\n",
         "",
         {{PadButton_South, bit(GameButton_X)}, {PadButton_East, bit(GameButton_Z)}, {PadButton_West, 0}}},
        // A button of two actions drives both; one left alone keeps its own.
        {"reel = a\n", "", {{PadButton_South, bit(GameButton_Z) | bit(GameButton_S)}, {PadButton_North, 0}}},
        {"left = leftshoulder\nright = rightshoulder\n",
         "",
         {{PadButton_DpadLeft, 0},
          {PadButton_DpadRight, 0},
          {PadButton_LeftShoulder, bit(GameButton_Left)},
          {PadButton_RightShoulder, bit(GameButton_Right)}}},
        {"jump = lefttrigger",
         "pads.conf:1: no button is called \"lefttrigger\"; jump keeps its default button",
         {}},
        {"jump = start", "pads.conf:1: start keeps its own use; jump keeps its default button", {}},
        {"anchor = guide", "pads.conf:1: guide keeps its own use; anchor keeps its default buttons", {}},
        {"anchor = a b x y paddle1",
         "pads.conf:1: more than 4 buttons; anchor keeps its default buttons",
         {}},
        {"jump b", "pads.conf:1: not \"action = button\"; ignored", {}},
        {"jump = y\njump = x\n",
         "pads.conf:2: jump is given buttons a second time; the first line counts",
         {{PadButton_South, 0}, {PadButton_North, bit(GameButton_S) | bit(GameButton_Z)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PadBindings expected = default_pad_bindings();
        // The mask is replaced, not added to, so a case must give every target the button ends up
        // with, including a default it keeps.
        for (const auto& change : c.changed) expected.targets[change.first] = change.second;
        PadBindings bindings = default_pad_bindings();
        complaints.clear();
        int bad = read_pad_bindings(&bindings, c.text, strlen(c.text), "pads.conf", test_button, collect);
        // The return value counts the refused lines, and no case here has more than one.
        EXPECT_EQ(bad, c.complaint[0] ? 1 : 0);
        // Comparing whole lists also catches an extra complaint, not just a wrong one.
        EXPECT_EQ(complaints,
                  c.complaint[0] ? std::vector<std::string>{c.complaint} : std::vector<std::string>{});
        // Every button is compared, so a line that disturbs one it doesn't name fails too.
        for (int b = 0; b < PadButton_Count; ++b)
            EXPECT_EQ(bindings.targets[b], expected.targets[b]) << "button " << b;
    }
}

TEST(PadBindings, AButtonHeldWhenTheBindingsComeFollowsThem) {
    InputSources sources = {};
    GameInput input = {};
    // No bindings have been handed over yet, so zeroed sources must already act by the defaults.
    set_pad_button(&sources, &input, 0, PadButton_South, true);
    ASSERT_TRUE(input.key_z.ended_down) << "the default: south jumps";
    PadBindings bindings = default_pad_bindings();
    const char text[] = "jump = b\nanchor = a\n";
    // The size of the array includes its closing zero, which is not part of the text.
    ASSERT_EQ(read_pad_bindings(&bindings, text, sizeof text - 1, "pads.conf", test_button, collect), 0);
    input.key_z.half_transitions = 0;  // the game used the press
    input_frame_ran(&sources, &input, 1.0 / 60);
    // South is still down and sends no event of its own; the call itself must move the hold from
    // jump to anchor, which a now drives.
    use_pad_bindings(&sources, &input, &bindings);
    EXPECT_FALSE(input.key_z.ended_down);
    EXPECT_TRUE(input.key_x.ended_down);
    input.key_x.half_transitions = 0;
    input_frame_ran(&sources, &input, 1.0 / 60);
    // The release has to act on the new target. If it went by the old one, key_z would be let go
    // again and key_x would stay down.
    set_pad_button(&sources, &input, 0, PadButton_South, false);
    EXPECT_FALSE(input.key_x.ended_down);
}

}  // namespace
