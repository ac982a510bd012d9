// Execution of draw commands, with the batching of textured quads.
//
// Consecutive TexturedQuad commands of one texture collect in the quad batch
// and are drawn by one call; every program switch and texture change goes
// through use_program and bind_texture, which draw the batch first, so quads
// keep their place among the other kinds. Nothing here allocates memory.
//
// Every other command is one GL upload and draw; a batch waits until a Flush,
// a program switch, a texture change or a full batch. Flat and capsule programs look their
// locations up by name at each command and switch their attribute arrays on
// only around their own draw; the textured program keeps its arrays enabled
// while it is current.
//
// Records that would make the renderer read outside its own tables or follow
// a null pointer (a slot outside 0..31, a missing image or vertex array, a
// negative vertex count) are ignored rather than trusted.
#pragma once

#include <cstdint>

#include "renderer/draw_command.h"

// Draws the pending quads, if any, and empties the batch.
void flush_quad_batch();
void execute_draw_command(const DrawCommand* command);
