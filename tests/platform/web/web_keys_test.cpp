// The browser's key rules (platform/web/web_keys), natively: which button a
// KeyboardEvent's key and code press, which keys the page keeps from the
// browser, and what Ctrl, Alt or Meta change. The three browsers press real
// keys on the page too (tests/web); these cover the whole table quickly.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace {

constexpr int NONE = -1;

struct KeyCase {
    const char* key;   // KeyboardEvent.key
    const char* code;  // KeyboardEvent.code
    int button;        // GameButton, or NONE
    bool kept;         // the page cancels the browser's own action
};

const KeyCase KEY_CASES[] = {
    {"ArrowLeft", "ArrowLeft", GameButton_Left, true},
    {"ArrowRight", "ArrowRight", GameButton_Right, true},
    {"ArrowUp", "ArrowUp", GameButton_Up, true},
    {"ArrowDown", "ArrowDown", GameButton_Down, true},
    {"z", "KeyZ", GameButton_Z, true},
    {"x", "KeyX", GameButton_X, true},
    {"s", "KeyS", GameButton_S, true},
    // a is a game key the browser keeps its own action for.
    {"a", "KeyA", GameButton_A, false},
    // Shift or Caps Lock: the same letter in capitals.
    {"Z", "KeyZ", GameButton_Z, true},
    {"A", "KeyA", GameButton_A, false},
    // Space only keeps the page from scrolling.
    {" ", "Space", NONE, true},
    {"F1", "F1", GameButton_F1, false},
    {"F2", "F2", GameButton_F1 + 1, false},
    {"F3", "F3", GameButton_F1 + 2, true},
    {"F4", "F4", GameButton_F1 + 3, true},
    {"F5", "F5", GameButton_F1 + 4, true},
    {"F6", "F6", GameButton_F1 + 5, false},
    {"F10", "F10", GameButton_F1 + 9, false},
    {"F11", "F11", GameButton_F1 + 10, true},
    {"F12", "F12", GameButton_F1 + 11, false},
    // Escape is the browser's (it leaves fullscreen): no Escape button.
    {"Escape", "Escape", NONE, false},
    {"Enter", "Enter", NONE, false},
    {"q", "KeyQ", NONE, false},
    {"", "", NONE, false},
    // A Latin letter names the key the player sees, wherever it lies: on
    // AZERTY the key at KeyZ is w, and z lies at KeyW.
    {"w", "KeyZ", NONE, false},
    {"z", "KeyW", GameButton_Z, true},
    // A key that is no Latin letter falls back on the physical key.
    {"\xd1\x8f", "KeyZ", GameButton_Z, true},  // Cyrillic ya
    {"Unidentified", "KeyX", GameButton_X, true},
    {"Dead", "KeyS", GameButton_S, true},
    {"\xd1\x84", "KeyA", GameButton_A, false},  // Cyrillic ef
    // Codes name only the four letters; an arrow comes by its key.
    {"Unidentified", "ArrowLeft", NONE, false},
};

// What the keys hold, as sources: the buttons fold them in by their own
// rule (a release waits for the game to use the press; input_sources_test).
int held_count(const InputSources& sources) {
    int count = 0;
    for (int b = 0; b < GAME_BUTTON_COUNT; ++b) count += sources_hold(&sources, b) ? 1 : 0;
    return count;
}

bool pressed_once(GameInput* input, int button) {
    return game_button(input, button)->ended_down && game_button(input, button)->half_transitions == 1;
}

TEST(WebKeys, EachKeyPressesItsButtonAndTheRightKeysAreKeptFromTheBrowser) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(testing::Message() << "key \"" << c.key << "\" code \"" << c.code << "\"");
        EXPECT_EQ(button_for_browser_key(c.key, c.code), c.button);

        InputSources sources = {};
        GameInput input = {};
        EXPECT_EQ(apply_browser_key(&sources, &input, true, false, c.key, c.code), c.kept);
        if (c.button == NONE) {
            EXPECT_EQ(held_count(sources), 0);
            continue;
        }
        EXPECT_EQ(held_count(sources), 1);
        EXPECT_TRUE(pressed_once(&input, c.button));
        // The key-up is kept (or not) as its key-down was, and lets go.
        EXPECT_EQ(apply_browser_key(&sources, &input, false, false, c.key, c.code), c.kept);
        EXPECT_EQ(held_count(sources), 0);
    }
}

TEST(WebKeys, AKeyDownWithCtrlAltOrMetaIsTheBrowsersAndPressesNothing) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(testing::Message() << "key \"" << c.key << "\"");
        InputSources sources = {};
        GameInput input = {};
        EXPECT_FALSE(apply_browser_key(&sources, &input, true, true, c.key, c.code));
        EXPECT_EQ(held_count(sources), 0);
        EXPECT_EQ(game_button(&input, GameButton_Z)->half_transitions, 0);
    }
}

TEST(WebKeys, AKeyUpWithAModifierStillLetsGoButIsNotKept) {
    // z goes down alone, Ctrl comes down, z comes up: z must not stay held.
    InputSources sources = {};
    GameInput input = {};
    EXPECT_TRUE(apply_browser_key(&sources, &input, true, false, "z", "KeyZ"));
    EXPECT_FALSE(apply_browser_key(&sources, &input, false, true, "z", "KeyZ"));
    EXPECT_EQ(held_count(sources), 0);
}

TEST(WebKeys, ShiftedAndPlainLetterAreOneKey) {
    // Down as "z", Shift pressed meanwhile, up as "Z": the same source.
    InputSources sources = {};
    GameInput input = {};
    apply_browser_key(&sources, &input, true, false, "z", "KeyZ");
    apply_browser_key(&sources, &input, false, false, "Z", "KeyZ");
    EXPECT_EQ(held_count(sources), 0);
}

TEST(WebKeys, LosingTheKeyboardLetsGoOfEveryHeldKeyAndOnlyThose) {
    InputSources sources = {};
    GameInput input = {};
    apply_browser_key(&sources, &input, true, false, "ArrowLeft", "ArrowLeft");
    apply_browser_key(&sources, &input, true, false, "z", "KeyZ");
    apply_browser_key(&sources, &input, true, false, "F3", "F3");
    ASSERT_EQ(held_count(sources), 3);
    release_held_keys(&sources, &input);
    EXPECT_EQ(held_count(sources), 0);
    EXPECT_EQ(game_button(&input, GameButton_Right)->half_transitions, 0);
    // Nothing held: letting go again changes nothing.
    GameInput before = input;
    release_held_keys(&sources, &input);
    for (int b = 0; b < GAME_BUTTON_COUNT; ++b) {
        EXPECT_EQ(game_button(&input, b)->half_transitions, game_button(&before, b)->half_transitions);
    }
}

TEST(WebKeys, AKeyAndAPadOnOneButtonHoldItUntilBothLetGo) {
    InputSources sources = {};
    GameInput input = {};
    set_pad_button(&sources, &input, 0, PadButton_South, true);
    apply_browser_key(&sources, &input, true, false, "z", "KeyZ");
    release_held_keys(&sources, &input);
    EXPECT_FALSE(sources.keys[GameButton_Z]);
    EXPECT_TRUE(sources_hold(&sources, GameButton_Z));
    // Pressing z while A was held is no new press.
    EXPECT_TRUE(pressed_once(&input, GameButton_Z));
}

}  // namespace
