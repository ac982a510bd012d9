// The hash of the command stream: every draw command and every sound request
// the game made, in the order it made them, the same on every platform.
//
// A draw command folds its kind, then the fields of its kind in declaration
// order (value_hash.h gives the byte order): Clear its colour; Flush nothing;
// UploadImage its slot, the image's role and, when there is an image, its
// width and height; LineStrip and Lines the colour, the count and each
// vertex's x and y; Capsule the two end points, the radius and the colour;
// TexturedQuad the eight corner values, the slot and the time. A kind above 6
// folds its kind alone. A sound request folds the byte 0xFE, the clip's role
// and, when there is a clip, its sample count.
//
// A role names what an address stands for: the index of the GameState field
// it points to (images planet, tile, heart, heart container, walker as 0 to
// 4; sounds pickup heart and jump as 0 and 1), ROLE_NONE for null and
// ROLE_ELSEWHERE for anything else, or when no state is given. Pixels and
// samples are not folded: the stand-in loaders make them up.
#pragma once

#include <cstdint>

#include "game/game_state.h"
#include "game/world_data/value_hash.h"
#include "renderer/draw_command.h"

constexpr uint8_t ROLE_NONE = 0xFE;
constexpr uint8_t ROLE_ELSEWHERE = 0xFF;
constexpr uint8_t SOUND_REQUEST_MARK = 0xFE;

// state may be null: every address is then ROLE_ELSEWHERE (or ROLE_NONE).
void fold_draw_command(ValueHash* h, const GameState* state, const DrawCommand& command);
void fold_sound_request(ValueHash* h, const GameState* state, const SoundClip* clip);

uint8_t image_role(const GameState* state, const LoadedImage* image);
uint8_t sound_role(const GameState* state, const SoundClip* clip);
