// The key-code table and the rule that a button's count grows only on a real
// change of state.
#include "platform/sdl/keyboard.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "tests/support/idle_frames.h"
#include "tests/support/input_compare.h"

namespace {

// A key code and the button it must drive, kept as a byte offset and not a pointer so that one row
// serves any GameInput, the tested one and the expected one alike.
struct Mapping {
    SDL_Keycode key_code;
    size_t button_offset;
};

// The rows name the fields themselves and do not go through game_button, so they check its
// numbering as well. The random tests below draw a row with random() % 21, which has to match the
// number of rows here.
const Mapping MAPPINGS[] = {
    {SDLK_LEFT, offsetof(GameInput, key_left)},     {SDLK_RIGHT, offsetof(GameInput, key_right)},
    {SDLK_UP, offsetof(GameInput, key_up)},         {SDLK_DOWN, offsetof(GameInput, key_down)},
    {SDLK_z, offsetof(GameInput, key_z)},           {SDLK_x, offsetof(GameInput, key_x)},
    {SDLK_s, offsetof(GameInput, key_s)},           {SDLK_a, offsetof(GameInput, key_a)},
    {SDLK_ESCAPE, offsetof(GameInput, key_escape)}, {SDLK_F1, offsetof(GameInput, key_f1)},
    {SDLK_F2, offsetof(GameInput, key_f2)},         {SDLK_F3, offsetof(GameInput, key_f3)},
    {SDLK_F4, offsetof(GameInput, key_f4)},         {SDLK_F5, offsetof(GameInput, key_f5)},
    {SDLK_F6, offsetof(GameInput, key_f6)},         {SDLK_F7, offsetof(GameInput, key_f7)},
    {SDLK_F8, offsetof(GameInput, key_f8)},         {SDLK_F9, offsetof(GameInput, key_f9)},
    {SDLK_F10, offsetof(GameInput, key_f10)},       {SDLK_F11, offsetof(GameInput, key_f11)},
    {SDLK_F12, offsetof(GameInput, key_f12)},
};

// Counts in bytes, as offsetof does. The offset must be that of a ButtonState member.
ButtonState* button_at(GameInput* input, size_t offset) {
    return reinterpret_cast<ButtonState*>(reinterpret_cast<unsigned char*>(input) + offset);
}

// One event the loop's way, for a keyboard alone: the keys are then the only
// sources, each down exactly when its button is.
void key_event(GameInput* input, uint32_t event_type, SDL_Keycode key_code) {
    // The sources are built anew from the buttons for each event, so they remember nothing of when
    // a press came. A release therefore shows at once, and no idle frames are needed between
    // events.
    InputSources sources = {};
    for (int i = 0; i < GAME_BUTTON_COUNT; ++i) sources.keys[i] = game_button(input, i)->ended_down;
    key_event_to_sources(&sources, input, event_type, key_code);
}

TEST(Keyboard, EachOfTheTwentyOneKeyCodesDrivesItsOwnButtonOnly) {
    for (const Mapping& m : MAPPINGS) {
        SCOPED_TRACE(SDL_GetKeyName(m.key_code));
        GameInput input = {};
        key_event(&input, SDL_KEYDOWN, m.key_code);
        // Only one button of the expected input is set, and all are compared, so a key that also
        // moved a second button would fail.
        GameInput expected = {};
        button_at(&expected, m.button_offset)->ended_down = true;
        button_at(&expected, m.button_offset)->half_transitions = 1;
        EXPECT_TRUE(same_buttons(input, expected));
    }
}

TEST(Keyboard, KeysOutsideTheTableChangeNoButton) {
    // Upper-case letters have no key codes of their own in SDL: shifted z
    // arrives as SDLK_z, so 'Z' (90) is just another unmapped code.
    const SDL_Keycode unmapped[] = {SDLK_SPACE,  SDLK_RETURN,   SDLK_0,   SDLK_1,    SDLK_9,      'Z',
                                    SDLK_LSHIFT, SDLK_CAPSLOCK, SDLK_F13, SDLK_KP_8, SDLK_UNKNOWN};
    for (SDL_Keycode key_code : unmapped) {
        SCOPED_TRACE(key_code);
        GameInput input = {};
        // Both directions are tried, as a key-up of an unmapped key must not count either.
        key_event(&input, SDL_KEYDOWN, key_code);
        key_event(&input, SDL_KEYUP, key_code);
        GameInput untouched = {};
        EXPECT_TRUE(same_buttons(input, untouched));
    }
}

// Events sent in order to one key from a zeroed input, with the state and count they must end in.
struct Sequence {
    const char* name;
    std::vector<uint32_t> events;
    bool ended_down;
    int32_t half_transitions;
};

TEST(Keyboard, CountGrowsOnlyOnRealChangesOfState) {
    const uint32_t D = SDL_KEYDOWN, U = SDL_KEYUP;
    const Sequence sequences[] = {
        {"press", {D}, true, 1},
        {"held through automatic repeats", {D, D, D, D}, true, 1},
        {"press and release between frames: not a fresh press", {D, U}, false, 2},
        {"press, release, press", {D, U, D}, true, 3},
        {"stray key-up of a key that was never down", {U}, false, 0},
        {"repeats and a doubled key-up", {D, D, U, U}, false, 2},
        {"two full taps", {D, U, D, U}, false, 4},
    };
    // For {D, D, U, U} the second D finds the button already down and the second U finds it
    // already up, so only two of the four events count.
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        GameInput input = {};
        for (uint32_t type : s.events) key_event(&input, type, SDLK_x);
        EXPECT_EQ(input.key_x.ended_down, s.ended_down);
        EXPECT_EQ(input.key_x.half_transitions, s.half_transitions);
    }
}

TEST(Keyboard, CountsKeepGrowingUntilSomeoneResetsThem) {
    GameInput input = {};
    key_event(&input, SDL_KEYDOWN, SDLK_LEFT);
    key_event(&input, SDL_KEYUP, SDLK_LEFT);
    key_event(&input, SDL_KEYDOWN, SDLK_LEFT);
    EXPECT_EQ(input.key_left.half_transitions, 3);
    // Only the count is cleared; ended_down stays true. Down with a count of 0 is how a held key
    // differs from a fresh press.
    input.key_left.half_transitions = 0;  // as the game does after a step
    // An automatic repeat after the reset: the state does not change, so the count must stay at 0
    // and the key does not look newly pressed.
    key_event(&input, SDL_KEYDOWN, SDLK_LEFT);
    EXPECT_TRUE(input.key_left.ended_down);
    EXPECT_EQ(input.key_left.half_transitions, 0);
    key_event(&input, SDL_KEYUP, SDLK_LEFT);
    EXPECT_FALSE(input.key_left.ended_down);
    EXPECT_EQ(input.key_left.half_transitions, 1);
}

// The rule stated plainly, with frames between every two events long enough
// for any press to have had its time (the sources hold a quick release back
// until then): a mapped key's down or up changes its button only when the
// state really changes, and then adds one to the count.
TEST(Keyboard, KeysThroughTheSourcesFollowTheKeyboardRule) {
    // A fixed seed gives the same events on each run, so a failure can be repeated.
    std::mt19937 random(13);
    // The expected input is kept by the plain rule written out in the loop; the other one goes
    // through the code under test.
    GameInput expected = {}, through_sources = {};
    InputSources sources = {};
    for (int event = 0; event < 20000; ++event) {
        // Mostly mapped keys, sometimes another code or event type.
        uint32_t type = random() % 16 == 0 ? SDL_TEXTINPUT : random() % 2 ? SDL_KEYDOWN : SDL_KEYUP;
        SDL_Keycode key_code = random() % 10 == 0 ? SDLK_SPACE : MAPPINGS[random() % 21].key_code;
        // Stays null for Space, which has no row in the table, so the rule leaves the expected
        // input alone.
        ButtonState* button = nullptr;
        for (const Mapping& m : MAPPINGS)
            if (m.key_code == key_code) button = button_at(&expected, m.button_offset);
        bool down = type == SDL_KEYDOWN;
        // The type has to be tested again here: down is also false for SDL_TEXTINPUT, which would
        // otherwise release a held button.
        if (button && (down || type == SDL_KEYUP) && button->ended_down != down) {
            button->ended_down = down;
            button->half_transitions += 1;
        }
        key_event_to_sources(&sources, &through_sources, type, key_code);
        // Without these frames a release soon after its press would still be held back, and the
        // two inputs would differ although both are right.
        run_idle_frames(&sources, &through_sources);
        // One draw decides for both inputs, so their counts start again from 0 together. Keys held
        // at that moment stay held.
        if (random() % 8 == 0) {  // the game's reset after a step
            for (int i = 0; i < GAME_BUTTON_COUNT; ++i) {
                game_button(&expected, i)->half_transitions = 0;
                game_button(&through_sources, i)->half_transitions = 0;
            }
        }
        // Stops at the first difference, since the states after it would differ as well.
        ASSERT_TRUE(same_buttons(expected, through_sources)) << "after event " << event;
    }
}

// The scancode of a key code on a US layout, for the keys these tests use.
SDL_Scancode us_scancode(SDL_Keycode key_code) {
    // SDL gives a key that types no character the code of its scancode with one extra bit set, so
    // clearing the bit is enough. F1, for example, is 0x4000003A, which leaves 0x3A, its scancode
    // 58. The arrows work the same way.
    if (key_code & SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(key_code & ~SDLK_SCANCODE_MASK);
    // The letters follow one another in both numberings: z is 25 after a, and SDL_SCANCODE_A, 4,
    // plus 25 is 29, SDL_SCANCODE_Z.
    if (key_code >= 'a' && key_code <= 'z')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key_code - 'a'));
    // Escape and Space have character codes, without the extra bit, and are no letters, so each
    // needs a line of its own.
    if (key_code == SDLK_ESCAPE) return SDL_SCANCODE_ESCAPE;
    if (key_code == SDLK_SPACE) return SDL_SCANCODE_SPACE;
    return SDL_SCANCODE_UNKNOWN;
}

// With nothing chosen, the player's keyboard is the table, event for event.
TEST(PlayerKeyboard, TheDefaultsAreTheTableOnAUsLayout) {
    std::mt19937 random(17);
    Keyboard keyboard;
    set_default_keyboard(&keyboard);
    GameInput by_table = {}, by_keyboard = {};
    // Each way has its own sources because they remember held keys and held-back releases; shared
    // ones would let the first call change what the second one sees.
    InputSources table_sources = {}, keyboard_sources = {};
    for (int event = 0; event < 20000; ++event) {
        uint32_t type = random() % 2 ? SDL_KEYDOWN : SDL_KEYUP;
        SDL_Keycode key_code = random() % 10 == 0 ? SDLK_SPACE : MAPPINGS[random() % 21].key_code;
        key_event_to_sources(&table_sources, &by_table, type, key_code);
        keyboard_event_to_sources(&keyboard, &keyboard_sources, &by_keyboard, type, key_code,
                                  us_scancode(key_code));
        // Both sides get the same idle frames after each event, so a held-back release comes
        // through on both before they are compared.
        run_idle_frames(&table_sources, &by_table);
        run_idle_frames(&keyboard_sources, &by_keyboard);
        ASSERT_TRUE(same_buttons(by_table, by_keyboard)) << "after event " << event;
    }
}

// One key press as a layout reports it: the character typed, the key's place on the board and the
// button that must go down.
struct LayoutKey {
    const char* layout;
    SDL_Keycode key_code;  // what the layout types
    SDL_Scancode scancode;
    int button;  // -1: none
};

TEST(PlayerKeyboard, KeysCountByTheLetterTheyTypeAndNonLatinOnesByTheirPlace) {
    // A Latin letter is taken at its word: w in z's place drives nothing, although its scancode is
    // that of z. A code outside the Latin letters is a Unicode value, such as 0x44f, with no row
    // in the table, so its place decides instead. The last case falls back in the same way and
    // finds a place that has no game key.
    const LayoutKey cases[] = {
        {"AZERTY: z is where w is on US", SDLK_z, SDL_SCANCODE_W, GameButton_Z},
        {"AZERTY: w in z's place is no key", SDLK_w, SDL_SCANCODE_Z, -1},
        {"AZERTY: a in q's place", SDLK_a, SDL_SCANCODE_Q, GameButton_A},
        {"QWERTZ: z is where y is on US", SDLK_z, SDL_SCANCODE_Y, GameButton_Z},
        {"QWERTZ: y in z's place is no key", SDLK_y, SDL_SCANCODE_Z, -1},
        {"Russian: ya in z's place", 0x44f, SDL_SCANCODE_Z, GameButton_Z},
        {"Russian: che in x's place", 0x447, SDL_SCANCODE_X, GameButton_X},
        {"Russian: yery in s's place", 0x44b, SDL_SCANCODE_S, GameButton_S},
        {"Greek: zeta in z's place", 0x3b6, SDL_SCANCODE_Z, GameButton_Z},
        {"a character in a place of no game key", 0x446, SDL_SCANCODE_W, -1},
    };
    for (const LayoutKey& c : cases) {
        SCOPED_TRACE(c.layout);
        // A fresh keyboard, input and sources for each case, so no key is still held from the case
        // before.
        Keyboard keyboard;
        set_default_keyboard(&keyboard);
        GameInput input = {};
        InputSources sources = {};
        keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, c.key_code, c.scancode);
        // A button of -1 equals no index, so for those cases all buttons must be up.
        for (int i = 0; i < GAME_BUTTON_COUNT; ++i)
            EXPECT_EQ(game_button(&input, i)->ended_down, i == c.button) << "button " << i;
    }
}

TEST(PlayerKeyboard, ChosenKeysTakeTheActionAndFreeItsDefault) {
    // SDL names keys through its keymap, which comes with its video.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Keyboard keyboard;
    set_default_keyboard(&keyboard);
    // In the game's buttons jump is key_z, anchor key_x and reel key_s. The last line gives reel
    // the letter z, which was jump's default, so one key changes its action as well.
    const char text[] = "jump = Space\nanchor = Left Shift\nreel = Keypad 0, z\n";
    EXPECT_EQ(
        read_key_bindings(&keyboard.bindings, text, sizeof text - 1, "keys.conf", sdl_key_from_name, nullptr),
        0);
    GameInput input = {};
    InputSources sources = {};
    keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
    EXPECT_TRUE(input.key_z.ended_down);
    EXPECT_TRUE(input.key_x.ended_down);
    // Left Shift holds key_x down by now, so only a cleared input and cleared sources can show
    // whether x still drives it.
    input = {};
    sources = {};
    // Back to the defaults before the text is read again, so the second half does not build on
    // bindings that were already changed.
    set_default_keyboard(&keyboard);
    read_key_bindings(&keyboard.bindings, text, sizeof text - 1, "keys.conf", sdl_key_from_name, nullptr);
    keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
    EXPECT_FALSE(input.key_x.ended_down) << "x is no longer the anchor's";
    // The key z must now drive key_s and leave key_z alone, although the button's name still
    // matches the letter.
    keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Z);
    EXPECT_TRUE(input.key_s.ended_down) << "z reels";
    EXPECT_FALSE(input.key_z.ended_down);
    keyboard_event_to_sources(&keyboard, &sources, &input, SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(input.key_escape.ended_down) << "Escape is no action";
    // F5 is a key SDL knows, so it gets KEY_RESERVED, which is not the 0 that stands for an
    // unknown name.
    EXPECT_EQ(sdl_key_from_name("F5"), KEY_RESERVED);
    EXPECT_EQ(sdl_key_from_name("no such key"), 0u);
    // Undoes the start of the video subsystem and the driver hint, so tests that run later in this
    // process do not get the dummy driver from here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
