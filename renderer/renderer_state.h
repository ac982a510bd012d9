// The renderer's whole state, kept at the start of the block the platform
// hands to renderer_init, and the records it is made of.
//
// There is exactly one RendererState per process, found through
// renderer_current_state, which every renderer_init call points at its block. The
// state holds GL object names and the pending quad batch; it never owns heap
// memory and is never freed (the GL objects go with the context).
#pragma once

#include <cstddef>
#include <cstdint>

#include "renderer/draw_command.h"
#include "renderer/renderer.h"

// The three shader programs, by id. Id 0 means "no program in use".
enum ProgramId : uint8_t {
    NoProgram = 0,
    FlatProgram = 1,
    CapsuleProgram = 2,
    TexturedProgram = 3,
};

constexpr int32_t PROGRAM_TABLE_SIZE = 32;
// Room for 170 quads of six vertices; a 171st makes the batch draw first.
constexpr uint32_t MAX_BATCH_VERTICES = 1024;

// Written whole, and only after a successful link.
struct ProgramEntry {
    uint8_t valid;
    uint32_t program;
    uint32_t vertex_shader;
    uint32_t fragment_shader;
};

// Position in renderer space, then texture coordinate: 16 bytes, the layout of
// the quad batch and of capsule geometry.
struct TexturedVertex {
    float x, y, u, v;
};

struct RendererState {
    uint8_t initialised;
    uint8_t current_program;
    uint32_t bound_texture;
    uint32_t vertex_buffer;
    ProgramEntry programs[PROGRAM_TABLE_SIZE];
    uint32_t textures[TEXTURE_SLOT_COUNT];
    int32_t sampler_location;
    int32_t time_location;
    int32_t position_location;
    int32_t texcoord_location;
    uint32_t batch_count;
    TexturedVertex batch_vertices[MAX_BATCH_VERTICES];
};

static_assert(sizeof(TexturedVertex) == 16, "stride of the vertex layout");
static_assert(sizeof(RendererState) <= RENDER_MEMORY_SIZE, "the state fits the renderer's block");
// No pointers inside: one layout for both pointer sizes.
static_assert(offsetof(RendererState, batch_vertices) == 672, "RendererState layout");
static_assert(sizeof(RendererState) == 17056, "RendererState size");

// Set by every renderer_init; null until the first.
extern RendererState* renderer_current_state;
