// The bench's batched capsule path; see batched_capsules.h.
#include "bench/batched_capsules.h"

#include <GL/glew.h>

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "renderer/draw_execution.h"
#include "renderer/renderer.h"
#include "renderer/renderer_state.h"

namespace {

// The renderer's textured vertex text with the length and colour passed on
// from attributes.
const char* const BATCHED_VERTEX_TEXT =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texcoord;\n"
    "attribute float a_length;\n"
    "attribute vec4 a_color;\n"
    "varying vec2 v_texcoord;\n"
    "varying float v_length;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = a_position * vec4(1.0, 16.0/ 9.0, 1.0, 1.0);\n"
    "    v_texcoord = a_texcoord;\n"
    "    v_length = a_length;\n"
    "    v_color = a_color;\n"
    "}\n";

// The renderer's capsule fragment text, reading v_length and v_color.
const char* const BATCHED_FRAGMENT_TEXT =
    "varying vec2 v_texcoord;\n"
    "varying float v_length;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    float len = 0.0;\n"
    "    if(v_texcoord.x < 0.5) {\n"
    "        len = (0.5 - length(v_texcoord.xy - vec2(0.5))) * 3.0;\n"
    "    } else if(v_texcoord.x > v_length-0.5) {\n"
    "        len = (0.5 - length(v_texcoord.xy - vec2(v_length-0.5,0.5))) * 3.0;\n"
    "    } else {\n"
    "        len = (0.5 - abs(v_texcoord.y - 0.5)) * 3.0;\n"
    "    }\n"
    "    float d = len;\n"
    "    gl_FragColor = vec4(vec3(d),len) * v_color;\n"
    "}\n";

// The length and colour repeat on all six vertices of a capsule, so interpolation hands each
// fragment the same value. The order of the floats matters: flush_capsules reads x y, u v and r g
// b a as runs of neighbours, from the offset of the first one.
struct CapsuleVertex {
    float x, y, u, v;
    float length;
    float r, g, b, a;
};

// State kept between calls: batched_capsules_init fills in the program and locations,
// append_capsule adds vertices and flush_capsules empties them. Locations are signed because GL
// answers -1 for an attribute the linked program does not use.
struct Batched {
    GLuint program;
    GLint position, texcoord, length, color;
    std::vector<CapsuleVertex> vertices;
};

Batched batched;

// Returns 0 after printing the log when the text does not compile; GL never gives a real shader
// that name, so the caller can test for it.
GLuint compile(GLenum kind, const char* text) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "batched capsules: %s\n", log);
        return 0;
    }
    return shader;
}

// The renderer's capsule geometry (the same float operations), with the
// length and colour on every vertex.
void append_capsule(const DrawCapsulePayload& c) {
    float r = c.radius;
    float dx = c.x1 - c.x0;
    float dy = c.y1 - c.y0;
    float length = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    float nx = 0.0f;
    float ny = 0.0f;
    // With both ends equal the direction stays zero instead of becoming NaN from 0/0; all four
    // corners then fall on one point and the triangles have no area.
    if (length > 0.0f) {
        nx = dx / length;
        ny = dy / length;
    }
    float along_x = nx * r, along_y = ny * r;
    float across_x = ny * r, across_y = -nx * r;
    // Texture units are capsule diameters. From (0, 0) to (0.3, 0) with radius 0.1 this gives 0.5
    // / 0.2 = 2.5, and the corners span x -0.1 to 0.4 and y -0.1 to 0.1; the round ends take the
    // first and last half unit of u.
    float u_length = (length + 2.0f * r) / (2.0f * r);
    const DrawColor k = c.color;
    CapsuleVertex start_left = {
        c.x0 - along_x + across_x, c.y0 - along_y + across_y, 0.0f, 0.0f, u_length, k.r, k.g, k.b, k.a};
    CapsuleVertex end_left = {
        c.x1 + along_x + across_x, c.y1 + along_y + across_y, u_length, 0.0f, u_length, k.r, k.g, k.b, k.a};
    CapsuleVertex start_right = {
        c.x0 - along_x - across_x, c.y0 - along_y - across_y, 0.0f, 1.0f, u_length, k.r, k.g, k.b, k.a};
    CapsuleVertex end_right = {
        c.x1 + along_x - across_x, c.y1 + along_y - across_y, u_length, 1.0f, u_length, k.r, k.g, k.b, k.a};
    // Separate triangles rather than a strip, so neighbouring capsules in the batch are not
    // joined. The two wind opposite ways, so face culling would drop one of them.
    for (const CapsuleVertex& v : {start_left, end_left, start_right, end_left, start_right, end_right}) {
        batched.vertices.push_back(v);
    }
}

void flush_capsules() {
    if (batched.vertices.empty()) return;
    // Through the renderer, so that pending quads are drawn first and its
    // record of the current program stays true afterwards.
    use_program(CapsuleProgram);
    glUseProgram(batched.program);
    const GLsizei stride = sizeof(CapsuleVertex);
    const GLint locations[4] = {batched.position, batched.texcoord, batched.length, batched.color};
    const GLint sizes[4] = {2, 2, 1, 4};
    // Byte offsets 0, 8, 16 and 20 in a 36-byte vertex.
    const size_t offsets[4] = {offsetof(CapsuleVertex, x), offsetof(CapsuleVertex, u),
                               offsetof(CapsuleVertex, length), offsetof(CapsuleVertex, r)};
    // No buffer is bound here: the upload replaces the contents of whichever one is bound to
    // GL_ARRAY_BUFFER, and the attribute pointers below refer to that same buffer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batched.vertices.size() * sizeof(CapsuleVertex)),
                 batched.vertices.data(), GL_DYNAMIC_DRAW);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(locations[i]);
        glVertexAttribPointer(locations[i], sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsets[i]));
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batched.vertices.size()));
    // Enabled arrays are not part of a program, so they would stay in force for later draws with
    // other programs.
    for (int i = 0; i < 4; ++i) glDisableVertexAttribArray(locations[i]);
    // The direct glUseProgram above bypassed use_program, so GL is put back on the program that
    // use_program selected.
    glUseProgram(g_renderer_state->programs[CapsuleProgram].program);
    // glBufferData has already copied the vertices, and clear keeps the capacity for the next run.
    batched.vertices.clear();
}

}  // namespace

bool batched_capsules_init() {
    GLuint vertex = compile(GL_VERTEX_SHADER, BATCHED_VERTEX_TEXT);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, BATCHED_FRAGMENT_TEXT);
    // Tested after both compiles, so one call prints the errors of both texts.
    if (!vertex || !fragment) return false;
    batched.program = glCreateProgram();
    glAttachShader(batched.program, vertex);
    glAttachShader(batched.program, fragment);
    glLinkProgram(batched.program);
    GLint ok = GL_FALSE;
    glGetProgramiv(batched.program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return false;
    batched.position = glGetAttribLocation(batched.program, "a_position");
    batched.texcoord = glGetAttribLocation(batched.program, "a_texcoord");
    batched.length = glGetAttribLocation(batched.program, "a_length");
    batched.color = glGetAttribLocation(batched.program, "a_color");
    // Room for 256 capsules in a run; a longer run makes the vector grow.
    batched.vertices.reserve(6 * 256);
    return batched.position >= 0 && batched.texcoord >= 0 && batched.length >= 0 && batched.color >= 0;
}

void batched_capsules_draw_frame(const std::vector<DrawCommand>& frame) {
    for (const DrawCommand& c : frame) {
        if (c.kind == DrawCommandKind_Capsule) {
            append_capsule(c.capsule);
            continue;
        }
        // Draws the capsules gathered so far before the command that follows them, which keeps the
        // frame's order. Two capsules, another command and a third capsule make two batches, of 12
        // and 6 vertices.
        flush_capsules();
        renderer_draw(&c, 1);
    }
    // A run that ends the frame has no later command to flush it.
    flush_capsules();
}
