// A capsule path that the renderer does not have, measured in the bench only:
// every run of consecutive Capsule commands drawn with one upload and one draw
// call, instead of one of each per capsule.
//
// The capsule's length and colour, uniforms in the renderer's capsule
// program, become vertex attributes here, so that capsules of different
// shapes and colours share a draw; the shape and the coverage are computed as
// in the renderer. Every other command goes through the real draw service.
// This is a measurement of what batching would save, not a replacement: the
// renderer draws capsules one by one.
#pragma once

#include <vector>

#include "renderer/draw_command.h"

// Builds the program; call after renderer_init. False when it does not build.
bool batched_capsules_init();
// Executes the frame's commands in order, runs of capsules batched.
void batched_capsules_draw_frame(const std::vector<DrawCommand>& frame);
