// The contract between the platform layer and the game.
//
// The game is a pure library: once per displayed frame the platform calls
// game_update_and_render with the game's memory block, the seconds since the
// previous call, the keyboard state and a table of four services. Everything
// the game keeps lives inside the block; everything it does to the outside
// world goes through the services. This header is the only platform header the
// game may include, so it must stay free of SDL and OpenGL.
#pragma once

#include <cstddef>
#include <cstdint>

// The game's whole memory: one zeroed block of GAME_MEMORY_SIZE bytes that the
// platform allocates once and hands to every call. Opaque to the platform.
struct GameMemory;
constexpr uint64_t GAME_MEMORY_SIZE = 33554432ull;  // 32 MiB

// One key. half_transitions only counts up; the game clears it at the end of
// every fixed step, the platform only for F11 when it acts on it.
struct ButtonState {
    bool ended_down;
    int32_t half_transitions;
};

// Held: down at the end of the drain. Pressed: down, and it changed since the
// count was last cleared; the game's keys and the platform's F11 use this test.
inline bool held(const ButtonState& b) {
    return b.ended_down;
}
inline bool pressed(const ButtonState& b) {
    return b.ended_down && b.half_transitions != 0;
}

// The 21 buttons: nine named keys, then F1..F12 as one array. The game walks
// the record as these two runs when it clears the counts.
struct GameInput {
    ButtonState key_left;
    ButtonState key_right;
    ButtonState key_up;
    ButtonState key_down;
    ButtonState key_z;
    ButtonState key_x;
    ButtonState key_s;
    ButtonState key_a;
    ButtonState key_escape;
    union {
        ButtonState function_keys[12];
        struct {
            ButtonState key_f1, key_f2, key_f3, key_f4, key_f5, key_f6;
            ButtonState key_f7, key_f8, key_f9, key_f10, key_f11, key_f12;
        };
    };
};

constexpr int NAMED_BUTTON_COUNT = 9;
constexpr int FUNCTION_KEY_COUNT = 12;

// Decoded RGBA8 pixels, top row first, rows packed. Heap memory owned by the
// caller and never freed.
struct LoadedImage {
    int32_t width;
    int32_t height;
    uint8_t* pixels;
};

// Mono signed 16-bit samples played at the device rate. {0, nullptr} is the
// empty clip that a failed load returns.
struct SoundClip {
    uint32_t sample_count;
    int16_t* samples;
};

struct DrawCommand;

// The four services, in slot order. Each runs on the caller's thread and has
// finished its work when it returns.
struct PlatformServices {
    void (*draw)(const DrawCommand* commands, int32_t count);
    void (*play_sound)(const SoundClip* clip);
    LoadedImage (*load_image)(const char* path);
    SoundClip (*load_sound)(const char* path);
};

// One frame. Returns false when the game wants the program to end.
bool game_update_and_render(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                            PlatformServices* services);

// The layouts are stated for both pointer sizes the game is built with: 8
// bytes on the desktop, 4 in the browser's WebAssembly. Field orders are the
// same in both; only pointers and the padding they bring differ.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "64-bit or 32-bit pointers");
constexpr size_t layout_for_pointer_size(size_t with_8_byte_pointers, size_t with_4_byte_pointers) {
    return sizeof(void*) == 8 ? with_8_byte_pointers : with_4_byte_pointers;
}

static_assert(sizeof(ButtonState) == 8, "ButtonState is a bool8 and an int32");
static_assert(offsetof(ButtonState, half_transitions) == 4, "ButtonState layout");
static_assert(sizeof(GameInput) == 21 * sizeof(ButtonState), "GameInput is 21 buttons");
static_assert(offsetof(GameInput, key_escape) == 8 * sizeof(ButtonState), "nine named keys first");
static_assert(offsetof(GameInput, function_keys) == 9 * sizeof(ButtonState), "then the function keys");
static_assert(offsetof(GameInput, key_f1) == offsetof(GameInput, function_keys), "F1 first");
static_assert(offsetof(GameInput, key_f12) == 20 * sizeof(ButtonState), "F12 last");
static_assert(offsetof(LoadedImage, pixels) == 8, "LoadedImage layout");
static_assert(sizeof(LoadedImage) == layout_for_pointer_size(16, 12), "LoadedImage size");
static_assert(offsetof(SoundClip, samples) == layout_for_pointer_size(8, 4), "SoundClip layout");
static_assert(sizeof(SoundClip) == layout_for_pointer_size(16, 8), "SoundClip size");
static_assert(offsetof(PlatformServices, play_sound) == 1 * sizeof(void*), "slot 1");
static_assert(offsetof(PlatformServices, load_image) == 2 * sizeof(void*), "slot 2");
static_assert(offsetof(PlatformServices, load_sound) == 3 * sizeof(void*), "slot 3");
static_assert(sizeof(PlatformServices) == layout_for_pointer_size(32, 16), "four slots");
