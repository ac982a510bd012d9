// Renderer set-up on start and after every resize; see renderer.h.
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "renderer/gl_errors.h"
#include "renderer/gl_headers.h"
#include "renderer/renderer.h"
#include "renderer/renderer_state.h"
#include "renderer/shader_programs.h"

static_assert(std::is_same<GLuint, uint32_t>::value, "GL names are stored as uint32_t");
static_assert(std::is_same<GLint, int32_t>::value, "GL locations are stored as int32_t");

RendererState* renderer_current_state = nullptr;

namespace {

// Without the OpenGL 2.0 entry points every later call would jump through a
// null pointer, so stop here with the reason instead. WebGL has nothing to
// load: its calls are there once the platform has made the context current.
void load_gl_entry_points() {
#ifndef __EMSCRIPTEN__
    GLenum result = glewInit();
    // GLEW reports a missing GLX display after it has already loaded the core
    // entry points (an EGL context, e.g. under Wayland); that is no reason
    // to stop while OpenGL 2.0 itself is there.
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY) {
        fprintf(stderr, "Failed to load the OpenGL entry points: %s\n",
                reinterpret_cast<const char*>(glewGetErrorString(result)));
        exit(1);
    }
    if (!GLEW_VERSION_2_0) {
        const GLubyte* version = glGetString(GL_VERSION);
        fprintf(stderr, "OpenGL 2.0 is not available: the context provides version %s\n",
                version ? reinterpret_cast<const char*>(version) : "(unknown)");
        exit(1);
    }
#endif
}

struct ViewportRect {
    int32_t x, y, width, height;
};

// The largest centred 16:9 rectangle of the window, in double precision so
// every platform truncates to the same pixel.
ViewportRect fit_viewport(int32_t width, int32_t height) {
    const double aspect_16_9 = 1.7777777777777777;
    double aspect = static_cast<double>(width) / static_cast<double>(height);
    ViewportRect rect;
    if (aspect < aspect_16_9) {
        rect.width = width;
        rect.height = static_cast<int32_t>(static_cast<double>(width) / aspect_16_9);
        rect.x = 0;
        rect.y = (height - rect.height) / 2;
    } else {
        // Also taken when aspect is NaN (a 0 x 0 window): a zero-size area.
        double fitted = static_cast<double>(height) * aspect_16_9;
        if (fitted > 2147483647.0) fitted = 2147483647.0;  // keep the conversion defined
        rect.width = static_cast<int32_t>(fitted);
        rect.height = height;
        rect.y = 0;
        rect.x = (width - rect.width) / 2;
    }
    return rect;
}

}  // namespace

void renderer_init(void* block, int32_t width, int32_t height) {
    renderer_current_state = static_cast<RendererState*>(block);
    RendererState* state = renderer_current_state;

    if (!state->initialised) {
        load_gl_entry_points();
        glGenBuffers(1, &state->vertex_buffer);
        check_gl_error(__LINE__);
        glBindBuffer(GL_ARRAY_BUFFER, state->vertex_buffer);
        check_gl_error(__LINE__);
        glGenTextures(TEXTURE_SLOT_COUNT, state->textures);
        check_gl_error(__LINE__);
        state->initialised = 1;
    }

    ViewportRect viewport = fit_viewport(width, height);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    check_gl_error(__LINE__);

    // Premultiplied-alpha "over" for every program.
    glEnable(GL_BLEND);
    check_gl_error(__LINE__);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    check_gl_error(__LINE__);

    create_program(FlatProgram, SHADER_FLAT_VERTEX_TEXT, SHADER_FLAT_FRAGMENT_TEXT);
    create_program(CapsuleProgram, SHADER_TEXTURED_VERTEX_TEXT, SHADER_CAPSULE_FRAGMENT_TEXT);
    create_program(TexturedProgram, SHADER_TEXTURED_VERTEX_TEXT, SHADER_TEXTURED_FRAGMENT_TEXT);

    GLuint textured = state->programs[TexturedProgram].program;
    state->position_location = glGetAttribLocation(textured, "a_position");
    state->texcoord_location = glGetAttribLocation(textured, "a_texcoord");
    state->time_location = glGetUniformLocation(textured, "u_time");
    state->sampler_location = glGetUniformLocation(textured, "u_sampler");

    // The programs are new objects; forget what was in use so the next
    // command issues its GL calls again.
    state->current_program = NoProgram;
    state->bound_texture = 0;
}
