// The browser's key names and the player's keys there, built natively: the
// names the page (key_remapping.js) computes the same way, the defaults that
// keep the table's mapping, and a chosen key that takes its action.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_bindings.h"
#include "platform/web/web_keys.h"

namespace {

// Browser key events, each a key value with a physical code, are turned into names, ids and game
// buttons. The first test compares a Named row's name, while the button test leaves it null. The
// fixture's sources and input last for one test, but held keys and chosen action keys live in the
// module, so TearDown releases the keys and sets each action back to 0, which means its default.
struct Named {
    const char* key;
    const char* code;
    const char* name;
};

TEST(BrowserKeyName, LettersByThemselvesOtherScriptsAndSignsByTheirPlace) {
    // In these rows a Latin letter goes by its value, lowered, so w at KeyZ stays w. The code
    // decides when the value is something else and the place is a letter or digit: ya at KeyZ
    // gives z, ! at Digit1 gives 1. Otherwise the value stands, as with ; and F5.
    const Named cases[] = {
        {"z", "KeyZ", "z"},
        {"Z", "KeyZ", "z"},
        {"w", "KeyZ", "w"},  // AZERTY
        {"ArrowLeft", "ArrowLeft", "ArrowLeft"},
        {"Shift", "ShiftLeft", "Shift"},
        {"F5", "F5", "F5"},
        {"\xd1\x8f", "KeyZ", "z"},  // Cyrillic ya
        {"Dead", "KeyS", "s"},
        {"!", "Digit1", "1"},
        {" ", "Space", " "},
        {";", "Semicolon", ";"},
        {"\xc3\xa9", "Digit2", "2"},  // AZERTY's e-acute
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.key);
        char name[64];
        browser_key_name(c.key, c.code, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
    // FNV-1a, as the page computes it.
    EXPECT_EQ(browser_key_id("a"), 0xe40c292cu);
    EXPECT_EQ(browser_key_id(""), 2166136261u);
}

class BrowserKeys : public ::testing::Test {
   protected:
    // The module keeps which keys are down: none stays down for the next test.
    void TearDown() override {
        release_held_keys(&sources, &input);
        for (int action = 0; action < KeyAction_Count; ++action) set_browser_action_key(action, 0);
    }
    bool key(bool down, const char* k, const char* code) {
        return apply_browser_key(&sources, &input, down, false, k, code);
    }
    InputSources sources = {};
    GameInput input = {};
};

TEST_F(BrowserKeys, TheDefaultsDriveTheTablesButtons) {
    const Named keys[] = {{"ArrowLeft", "ArrowLeft", nullptr},
                          {"ArrowRight", "ArrowRight", nullptr},
                          {"ArrowUp", "ArrowUp", nullptr},
                          {"ArrowDown", "ArrowDown", nullptr},
                          {"Z", "KeyZ", nullptr},
                          {"x", "KeyX", nullptr},
                          {"s", "KeyS", nullptr},
                          {"a", "KeyA", nullptr},
                          {"F3", "F3", nullptr},
                          {"\xd1\x87", "KeyX", nullptr}};
    for (const Named& k : keys) {
        SCOPED_TRACE(k.key);
        // A fresh pair for each row, hiding the fixture's, so no button of an earlier row can
        // still be down.
        InputSources s = {};
        GameInput in = {};
        int button = button_for_browser_key(k.key, k.code);
        ASSERT_GE(button, 0);
        // The call's result may be false for GameButton_A alone; its button must still go down, as
        // the loop below checks.
        EXPECT_TRUE(apply_browser_key(&s, &in, true, false, k.key, k.code) || button == GameButton_A);
        for (int i = 0; i < GAME_BUTTON_COUNT; ++i)
            EXPECT_EQ(game_button(&in, i)->ended_down, i == button) << i;
        // The module remembers held keys beyond s and in, so each row has to let its key go.
        apply_browser_key(&s, &in, false, false, k.key, k.code);
    }
    EXPECT_FALSE(key(true, "w", "KeyZ")) << "AZERTY's w in z's place";
    EXPECT_FALSE(input.key_z.ended_down);
    EXPECT_FALSE(apply_browser_key(&sources, &input, true, true, "z", "KeyZ")) << "Ctrl+Z is the browser's";
    EXPECT_FALSE(input.key_z.ended_down);
}

TEST_F(BrowserKeys, AChosenKeyTakesItsActionAndTheOldKeyIsFree) {
    // The id is made from the lowered name, so a press that arrives as W still matches it.
    set_browser_action_key(KeyAction_Jump, browser_key_id("w"));
    EXPECT_TRUE(key(true, "W", "KeyW"));
    EXPECT_TRUE(input.key_z.ended_down);
    EXPECT_TRUE(key(false, "w", "KeyW"));
    input.key_z.half_transitions = 0;
    // The key went down and up with no frame between, so the button is checked only once a frame
    // has run and any waiting release is done.
    input_frame_ran(&sources, &input, 1.0 / 60);
    EXPECT_FALSE(input.key_z.ended_down);
    EXPECT_FALSE(key(true, "z", "KeyZ")) << "z is free and the browser's";
    EXPECT_FALSE(input.key_z.ended_down);
    // Held when the page loses the keyboard: let go.
    EXPECT_TRUE(key(true, "w", "KeyW"));
    release_held_keys(&sources, &input);
    // No frame has run since the release, so the check is on the held-key record and not on the
    // button.
    EXPECT_FALSE(sources.keys[GameButton_Z]);
    set_browser_action_key(KeyAction_Jump, 0);
    EXPECT_TRUE(key(true, "z", "KeyZ")) << "the default back";
}

}  // namespace
