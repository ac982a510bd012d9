// The two gravities of the game, in tiles per second lost each fixed step.
//
// Built from their bit patterns so that no decimal rounding can move them:
// 0x3F7B22D2 = (2^23 + 0x7B22D2) / 2^24 and 0x3FBC5A1E = (2^23 + 0x3C5A1E) / 2^23,
// each one ulp above the float nearest 0.981 and 1.4715. The light one pulls
// the anchor, and the player while the jump key is held and it is not falling;
// the heavy one pulls the player otherwise.
#pragma once

constexpr float GRAVITY_LIGHT = static_cast<float>(0x800000 | 0x7B22D2) / 16777216.0f;
constexpr float GRAVITY_HEAVY = static_cast<float>(0x800000 | 0x3C5A1E) / 8388608.0f;
static_assert(GRAVITY_LIGHT == 0.98100007f, "gravity bit pattern 0x3F7B22D2");
static_assert(GRAVITY_HEAVY == 1.4715002f, "gravity bit pattern 0x3FBC5A1E");
