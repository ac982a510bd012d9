// The two calls a platform makes, beside the frame function, to keep the
// player's world between runs: the game hands out its world as bytes
// (world_codec.h) and takes them back. Files, folders and when to save are
// the platform's; the game never touches a file.
//
// Loading decodes and checks the whole save in the unused part of the block
// before it changes anything of the world; a refused save leaves the block
// as it was, so the first frame builds a fresh world as ever. A fresh block
// gets its first-call set-up (assets loaded through services) before the
// saved world goes in. Images, sounds and the arena's base and size stay
// those of the running game. With at_title, a world saved while playing
// waits on the title screen (z continues it), and one saved during the death
// countdown is rebuilt there, as the countdown would have; without it the
// world is exactly the saved one (replays and tests).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_platform.h"

// Writes the world into out and returns its size, writing nothing beyond
// capacity (capacity 0 asks for the size). 0 when the block holds no world
// yet.
size_t game_save_world(const GameMemory* memory, uint64_t memory_size, uint8_t* out, size_t capacity);

// True when the saved world is now the block's. False with a short reason
// ("cut short", "not a saved world", ...) and the block untouched otherwise.
bool game_load_world(GameMemory* memory, uint64_t memory_size, const uint8_t* bytes, size_t size,
                     PlatformServices* services, bool at_title, char* reason, size_t reason_size);
