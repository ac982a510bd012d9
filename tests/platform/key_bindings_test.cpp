// keys.conf read line by line, and the rule that an action is held while any
// of its keys is.
#include "platform/key_bindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Key names of the tests' own: one letter is its character, a few words are
// named keys, Escape is reserved.
uint32_t test_key(const char* name) {
    // Setting bit 0x20 turns a capital letter into its small one ('Z' is 0x5A and gives 0x7A,
    // 'z'), so a single-letter name matches in either case.
    if (strlen(name) == 1) return static_cast<uint32_t>(name[0] | 0x20);
    if (strcasecmp(name, "space") == 0) return ' ';
    // 1000 lies above every ASCII code, so this key can't be taken for a letter or the space.
    if (strcasecmp(name, "left shift") == 0) return 1000;
    if (strcasecmp(name, "escape") == 0) return KEY_RESERVED;
    // Zero means that no key has this name. It can't be a real key, because a zero in a binding's
    // key list marks an unused place.
    return 0;
}

// The callback is handed only the line, so the lines are gathered here; read() empties the list
// first, and a test sees those of its latest read.
std::vector<std::string> complaints;
void collect(const char* line) {
    complaints.push_back(line);
}

// The place is the KeyAction: right is 2, jump 'z', anchor 'x' and reel 's'. No letter or space
// gives 1 to 4, so those defaults can't be confused with a key the tests name.
const uint32_t DEFAULTS[KeyAction_Count] = {1, 2, 3, 4, 'z', 'x', 's'};

// The defaults go in before the text is read, since an action with no good line keeps what is
// already there.
KeyBindings read(const std::string& text) {
    KeyBindings bindings;
    set_default_key_bindings(&bindings, DEFAULTS);
    complaints.clear();
    read_key_bindings(&bindings, text.data(), text.size(), "keys.conf", test_key, collect);
    return bindings;
}

TEST(KeyBindings, GoodLinesGiveTheirActionsTheirKeys) {
    // A space parts two keys in "c x" but belongs to the name in "Left Shift", so the reader has
    // to tell the two apart. The last line has no newline and must still count.
    KeyBindings b = read(
        "# mine\n"
        "\n"
        "  Jump = space  \r\n"
        "anchor=c x\n"
        "reel = Left Shift, q\n"
        "left = a");
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(b.keys[KeyAction_Jump][0], ' ');
    // A good line replaces the default instead of adding to it: jump has space alone, and the zero
    // ends its list.
    EXPECT_EQ(b.keys[KeyAction_Jump][1], 0u);
    EXPECT_EQ(b.keys[KeyAction_Anchor][0], 'c');
    EXPECT_EQ(b.keys[KeyAction_Anchor][1], 'x');
    EXPECT_EQ(b.keys[KeyAction_Reel][0], 1000u);
    EXPECT_EQ(b.keys[KeyAction_Reel][1], 'q');
    EXPECT_EQ(b.keys[KeyAction_Left][0], 'a');
    EXPECT_TRUE(b.chosen[KeyAction_Jump]);
    // Untouched actions keep their defaults.
    EXPECT_EQ(b.keys[KeyAction_Right][0], 2u);
    EXPECT_FALSE(b.chosen[KeyAction_Right]);
}

struct BadLine {
    const char* text;
    const char* complaint;
};

TEST(KeyBindings, EachBadLineIsOneComplaintAndItsActionKeepsItsDefault) {
    // Five keys refuse the whole line; the first four are not kept.
    const BadLine cases[] = {
        {"jump space", "keys.conf:1: not \"action = key\"; ignored"},
        {"= space", "keys.conf:1: not \"action = key\"; ignored"},
        {"fly = space",
         "keys.conf:1: no action is called \"fly\" (left, right, up, down, jump, anchor, reel); ignored"},
        {"jump = spcae", "keys.conf:1: no key is called \"spcae\"; jump keeps its default key"},
        {"jump = Escape", "keys.conf:1: Escape keeps its own use; jump keeps its default key"},
        {"jump =", "keys.conf:1: no key given; jump keeps its default key"},
        {"jump = a b c d e", "keys.conf:1: more than 4 keys; jump keeps its default key"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        KeyBindings b = read(c.text);
        // ASSERT stops the test here, because the next line reads the first complaint and the list
        // might be empty.
        ASSERT_EQ(complaints.size(), 1u);
        EXPECT_EQ(complaints[0], c.complaint);
        EXPECT_EQ(b.keys[KeyAction_Jump][0], static_cast<uint32_t>('z'));
        EXPECT_EQ(b.keys[KeyAction_Jump][1], 0u);
        EXPECT_FALSE(b.chosen[KeyAction_Jump]);
    }
}

TEST(KeyBindings, ASecondLineForAnActionIsNamedAndTheFirstCounts) {
    KeyBindings b = read("jump = q\n# two\njump = w\nreel = nothing\nanchor = c\n");
    ASSERT_EQ(complaints.size(), 2u);
    EXPECT_EQ(complaints[0], "keys.conf:3: jump is given keys a second time; the first line counts");
    EXPECT_EQ(complaints[1], "keys.conf:4: no key is called \"nothing\"; reel keeps its default key");
    EXPECT_EQ(b.keys[KeyAction_Jump][0], static_cast<uint32_t>('q'));
    EXPECT_EQ(b.keys[KeyAction_Reel][0], static_cast<uint32_t>('s'));
    EXPECT_EQ(b.keys[KeyAction_Anchor][0], static_cast<uint32_t>('c'));
}

class HeldActions : public ::testing::Test {
   protected:
    // Jump has two keys and z has two actions, so both kinds of sharing are covered. Reel has no
    // line and stays on s.
    void SetUp() override { bindings = read("jump = space z\nanchor = z\nleft = x\nright = left shift"); }
    // The result says whether the key belongs to an action. The physical code is what pairs a
    // release with its press, so a test must give the same one for both.
    bool event(uint32_t key, uint32_t physical, bool down) {
        return bound_key_event(&bindings, &held, &sources, &input, key, physical, down);
    }
    KeyBindings bindings;
    // These start at zero and carry over from one event to the next within a test; each test gets
    // a fixture of its own.
    HeldKeys held = {};
    InputSources sources = {};
    GameInput input = {};
};

TEST_F(HeldActions, AnActionIsHeldWhileAnyOfItsKeysIs) {
    EXPECT_TRUE(event(' ', 57, true));
    EXPECT_TRUE(event('z', 29, true));  // jump and anchor
    EXPECT_TRUE(input.key_z.ended_down);
    EXPECT_TRUE(input.key_x.ended_down);
    // Space had already put jump down, so z adds no second transition.
    EXPECT_EQ(input.key_z.half_transitions, 1);
    input.key_z.half_transitions = 0;  // the game uses the press
    input.key_x.half_transitions = 0;
    // A frame passes between the presses and the releases, so the two don't fall within the same
    // one.
    input_frame_ran(&sources, &input, 1.0 / 60);
    EXPECT_TRUE(event(' ', 57, false));
    EXPECT_TRUE(input.key_z.ended_down) << "z still holds jump";
    EXPECT_EQ(input.key_z.half_transitions, 0);
    // Space is up already, so z was the last key of jump and the only one of anchor: this one
    // release ends both.
    EXPECT_TRUE(event('z', 29, false));
    EXPECT_FALSE(input.key_z.ended_down);
    EXPECT_FALSE(input.key_x.ended_down);
}

TEST_F(HeldActions, AMovedDefaultKeyIsFreeAndAReleaseFollowsItsPhysicalKey) {
    // x now walks left; the anchor's default x drives nothing else.
    EXPECT_TRUE(event('x', 27, true));
    EXPECT_TRUE(input.key_left.ended_down);
    EXPECT_FALSE(input.key_x.ended_down);
    EXPECT_TRUE(event('x', 27, true)) << "a repeat";
    EXPECT_EQ(input.key_left.half_transitions, 1);
    // The layout changed while it was held: the same physical key lets go.
    input.key_left.half_transitions = 0;
    input_frame_ran(&sources, &input, 1.0 / 60);
    // q is bound to nothing here, but physical key 27 was pressed as x, so the release is matched
    // to that press and ends left.
    EXPECT_TRUE(event('q', 27, false));
    EXPECT_FALSE(input.key_left.ended_down);
    EXPECT_TRUE(event('s', 31, true)) << "reel keeps its default";
    EXPECT_TRUE(input.key_s.ended_down);
    EXPECT_FALSE(event('m', 50, true));
}

TEST_F(HeldActions, LettingGoOfEverythingReleasesEveryAction) {
    event(1000, 50, true);
    event(' ', 57, true);
    // Neither key has sent a release; this call alone has to end right (key 1000) and jump
    // (space).
    release_bound_keys(&bindings, &held, &sources, &input);
    EXPECT_EQ(held.count, 0);
    EXPECT_FALSE(sources.keys[GameButton_Right]);
    EXPECT_FALSE(sources.keys[GameButton_Z]);
}

}  // namespace
