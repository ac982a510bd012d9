// Draw command execution; see draw_execution.h.
#include "renderer/draw_execution.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "renderer/gl_errors.h"
#include "renderer/gl_headers.h"
#include "renderer/renderer.h"
#include "renderer/renderer_state.h"

namespace {

constexpr GLsizei VERTEX_STRIDE = static_cast<GLsizei>(sizeof(TexturedVertex));
// Attribute offsets into the bound vertex buffer, passed as GL wants them.
const void* const POSITION_OFFSET = nullptr;
const void* const TEXCOORD_OFFSET = reinterpret_cast<const void*>(offsetof(TexturedVertex, u));
// The filter enum as the float that glTexParameterf takes.
constexpr GLfloat LINEAR_FILTER_AS_FLOAT = static_cast<GLfloat>(GL_LINEAR);

// Makes program id current; ends the process if that program never built.
void use_program(uint8_t id) {
    RendererState* state = renderer_current_state;
    if (id == state->current_program) return;
    if (!state->programs[id].valid) {
        puts("cannot bind uninitialized program");
        exit(1);
    }
    if (state->current_program == TexturedProgram) {
        // Runs while the textured program is still current.
        flush_quad_batch();
        glDisableVertexAttribArray(state->position_location);
        check_gl_error(__LINE__);
        glDisableVertexAttribArray(state->texcoord_location);
        check_gl_error(__LINE__);
    }
    glUseProgram(state->programs[id].program);
    check_gl_error(__LINE__);
    if (id == TexturedProgram) {
        glEnableVertexAttribArray(state->position_location);
        check_gl_error(__LINE__);
        glEnableVertexAttribArray(state->texcoord_location);
        check_gl_error(__LINE__);
    }
    state->current_program = id;
}

// Binds name on GL_TEXTURE_2D unless it is already the recorded binding.
void bind_texture(uint32_t name) {
    RendererState* state = renderer_current_state;
    if (name != state->bound_texture) {
        // Pending quads were meant for the texture bound now.
        flush_quad_batch();
        glBindTexture(GL_TEXTURE_2D, name);
    }
    state->bound_texture = name;
}

}  // namespace

void flush_quad_batch() {
    RendererState* state = renderer_current_state;
    if (state->batch_count == 0) return;
    use_program(TexturedProgram);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state->batch_count) * VERTEX_STRIDE,
                 state->batch_vertices, GL_DYNAMIC_DRAW);
    check_gl_error(__LINE__);
    glVertexAttribPointer(state->position_location, 2, GL_FLOAT, GL_FALSE, VERTEX_STRIDE, POSITION_OFFSET);
    check_gl_error(__LINE__);
    glVertexAttribPointer(state->texcoord_location, 2, GL_FLOAT, GL_FALSE, VERTEX_STRIDE, TEXCOORD_OFFSET);
    check_gl_error(__LINE__);
    glUniform1i(state->sampler_location, 0);  // texture unit 0, the only one used
    check_gl_error(__LINE__);
    glUniform1f(state->time_location, 0.0f);
    check_gl_error(__LINE__);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(state->batch_count));
    check_gl_error(__LINE__);
    state->batch_count = 0;
}

namespace {

bool slot_in_range(int32_t slot) {
    return slot >= 0 && slot < TEXTURE_SLOT_COUNT;
}

void execute_clear(const DrawClearPayload* clear) {
    // Clears the whole window, bars included; pending quads stay pending.
    glClearColor(clear->color.r, clear->color.g, clear->color.b, clear->color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void execute_upload_image(const DrawUploadImagePayload* upload) {
    if (upload->image == nullptr || !slot_in_range(upload->slot)) return;
    RendererState* state = renderer_current_state;
    const LoadedImage* image = upload->image;

    // Quads pending for this same texture are drawn later with the new image.
    bind_texture(state->textures[upload->slot]);
    check_gl_error(__LINE__);
    // Top row first, so the image's top lands at v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels);
    check_gl_error(__LINE__);
    // One level and linear minification: the texture is complete.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, LINEAR_FILTER_AS_FLOAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, LINEAR_FILTER_AS_FLOAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// LineStrip and Lines. GL_LINES drops an odd last vertex by itself.
void execute_lines(const DrawLinesPayload* lines, GLenum mode) {
    if (lines->vertex_count < 0 || (lines->vertex_count > 0 && lines->vertices == nullptr)) return;
    RendererState* state = renderer_current_state;
    GLsizei count = lines->vertex_count;
    GLsizeiptr size = static_cast<GLsizeiptr>(count) * 8;

    use_program(FlatProgram);
    GLuint program = state->programs[FlatProgram].program;
    glUniform4f(glGetUniformLocation(program, "u_color"), lines->color.r, lines->color.g, lines->color.b,
                lines->color.a);
    check_gl_error(__LINE__);

    GLint position = glGetAttribLocation(program, "a_position");
    if (mode == GL_LINE_STRIP) {
        glBufferData(GL_ARRAY_BUFFER, size, lines->vertices, GL_DYNAMIC_DRAW);
        check_gl_error(__LINE__);
        glEnableVertexAttribArray(position);
        check_gl_error(__LINE__);
    } else {
        glEnableVertexAttribArray(position);
        check_gl_error(__LINE__);
        glBufferData(GL_ARRAY_BUFFER, size, lines->vertices, GL_DYNAMIC_DRAW);
        check_gl_error(__LINE__);
    }
    glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, POSITION_OFFSET);
    check_gl_error(__LINE__);
    glDrawArrays(mode, 0, count);
    check_gl_error(__LINE__);
    glDisableVertexAttribArray(glGetAttribLocation(program, "a_position"));
    check_gl_error(__LINE__);
}

// A quad reaching one radius beyond each end point and to each side, shaded
// in units of the line's thickness so the fragment text can round the caps.
void execute_capsule(const DrawCapsulePayload* capsule) {
    RendererState* state = renderer_current_state;
    use_program(CapsuleProgram);
    GLuint program = state->programs[CapsuleProgram].program;

    float r = capsule->radius;
    float dx = capsule->x1 - capsule->x0;
    float dy = capsule->y1 - capsule->y0;
    float length = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    float nx = 0.0f;
    float ny = 0.0f;
    if (length > 0.0f) {
        nx = dx / length;
        ny = dy / length;
    }
    float along_x = nx * r;
    float along_y = ny * r;
    // The direction turned a quarter turn clockwise.
    float across_x = ny * r;
    float across_y = -nx * r;

    float u_length = (length + 2.0f * r) / (2.0f * r);
    glUniform1f(glGetUniformLocation(program, "u_length"), u_length);
    check_gl_error(__LINE__);
    glUniform4f(glGetUniformLocation(program, "u_color"), capsule->color.r, capsule->color.g,
                capsule->color.b, capsule->color.a);
    check_gl_error(__LINE__);

    float x0 = capsule->x0, y0 = capsule->y0, x1 = capsule->x1, y1 = capsule->y1;
    TexturedVertex start_left = {x0 - along_x + across_x, y0 - along_y + across_y, 0.0f, 0.0f};
    TexturedVertex end_left = {x1 + along_x + across_x, y1 + along_y + across_y, u_length, 0.0f};
    TexturedVertex start_right = {x0 - along_x - across_x, y0 - along_y - across_y, 0.0f, 1.0f};
    TexturedVertex end_right = {x1 + along_x - across_x, y1 + along_y - across_y, u_length, 1.0f};
    TexturedVertex vertices[6] = {start_left, end_left, start_right, end_left, start_right, end_right};

    GLint position = glGetAttribLocation(program, "a_position");
    glEnableVertexAttribArray(position);
    check_gl_error(__LINE__);
    GLint texcoord = glGetAttribLocation(program, "a_texcoord");
    glEnableVertexAttribArray(texcoord);
    check_gl_error(__LINE__);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_DYNAMIC_DRAW);
    check_gl_error(__LINE__);
    glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, VERTEX_STRIDE, POSITION_OFFSET);
    check_gl_error(__LINE__);
    glVertexAttribPointer(texcoord, 2, GL_FLOAT, GL_FALSE, VERTEX_STRIDE, TEXCOORD_OFFSET);
    check_gl_error(__LINE__);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    check_gl_error(__LINE__);
    glDisableVertexAttribArray(position);
    check_gl_error(__LINE__);
    glDisableVertexAttribArray(texcoord);
    check_gl_error(__LINE__);
}

void execute_textured_quad(const DrawTexturedQuadPayload* quad) {
    if (!slot_in_range(quad->slot)) return;
    RendererState* state = renderer_current_state;
    use_program(TexturedProgram);
    bind_texture(state->textures[quad->slot]);
    if (state->batch_count + 6 > MAX_BATCH_VERTICES) flush_quad_batch();

    // Corners 0..3 show the image's bottom left, bottom right, top right and
    // top left; v = 0 is the image's top row.
    const float* c = quad->corners;
    TexturedVertex* out = &state->batch_vertices[state->batch_count];
    out[0] = TexturedVertex{c[0], c[1], 0.0f, 1.0f};
    out[1] = TexturedVertex{c[2], c[3], 1.0f, 1.0f};
    out[2] = TexturedVertex{c[6], c[7], 0.0f, 0.0f};
    out[3] = TexturedVertex{c[4], c[5], 1.0f, 0.0f};
    out[4] = TexturedVertex{c[2], c[3], 1.0f, 1.0f};
    out[5] = TexturedVertex{c[6], c[7], 0.0f, 0.0f};
    state->batch_count += 6;
}

}  // namespace

void execute_draw_command(const DrawCommand* command) {
    switch (static_cast<uint8_t>(command->kind)) {
        case DrawCommandKind_Clear:
            execute_clear(&command->clear);
            break;
        case DrawCommandKind_Flush:
            flush_quad_batch();
            break;
        case DrawCommandKind_UploadImage:
            execute_upload_image(&command->upload_image);
            break;
        case DrawCommandKind_LineStrip:
            execute_lines(&command->lines, GL_LINE_STRIP);
            break;
        case DrawCommandKind_Lines:
            execute_lines(&command->lines, GL_LINES);
            break;
        case DrawCommandKind_Capsule:
            execute_capsule(&command->capsule);
            break;
        case DrawCommandKind_TexturedQuad:
            execute_textured_quad(&command->textured_quad);
            break;
        default:
            break;  // unknown kinds change nothing
    }
}

void renderer_draw(const DrawCommand* commands, int32_t count) {
    // Before the first renderer_init there is no state and no context.
    if (renderer_current_state == nullptr || commands == nullptr) return;
    for (int32_t i = 0; i < count; i++) {
        execute_draw_command(&commands[i]);
    }
}
