// OpenGL error reporting; see gl_errors.h.
#include "renderer/gl_errors.h"

#include <cstdio>

#include "renderer/gl_headers.h"

#if defined(__EMSCRIPTEN__) && !defined(QUILLET_GL_CHECK_EVERY_CALL)
#define QUILLET_DEFER_GL_ERRORS 1
#else
#define QUILLET_DEFER_GL_ERRORS 0
#endif

namespace {

// WebGL's CONTEXT_LOST_WEBGL, which getError returns once after a loss.
constexpr uint32_t CONTEXT_LOST_WEBGL = 0x9242;

#if QUILLET_DEFER_GL_ERRORS
// Zero until the first check, then overwritten by each one, so the frame's report names the last
// check reached, not the call that failed.
int32_t last_checked_line;

// Wraps glGetError in the function type report_gl_errors takes, which keeps that loop free of
// direct GL calls.
uint32_t read_gl_error() {
    return glGetError();
}
#endif

}  // namespace

void check_gl_error(int32_t line) {
#if QUILLET_DEFER_GL_ERRORS
    last_checked_line = line;
#else
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        printf("%d: %s\n", line, gl_error_name(error));
    }
#endif
}

void report_frame_gl_errors() {
#if QUILLET_DEFER_GL_ERRORS
    report_gl_errors(last_checked_line, read_gl_error);
#endif
}

// With two errors held, read_error runs three times: two lines are printed, the third read gives
// GL_NO_ERROR and 2 is returned.
int report_gl_errors(int32_t line, uint32_t (*read_error)()) {
    int printed = 0;
    // The bound ends the loop even if read_error never returns GL_NO_ERROR.
    for (int i = 0; i < GL_ERROR_FLAG_LIMIT; ++i) {
        uint32_t error = read_error();
        if (error == GL_NO_ERROR || error == CONTEXT_LOST_WEBGL) break;
        printf("%d: %s\n", line, gl_error_name(error));
        ++printed;
    }
    return printed;
}

// Codes are written as numbers because the ES 2.0 header does not define the two stack errors.
const char* gl_error_name(uint32_t code) {
    switch (code) {
        case 0x0500:
            return "GL_INVALID_ENUM";
        case 0x0501:
            return "GL_INVALID_VALUE";
        case 0x0502:
            return "GL_INVALID_OPERATION";
        case 0x0503:
            return "GL_STACK_OVERFLOW";
        case 0x0504:
            return "GL_STACK_UNDERFLOW";
        case 0x0505:
            return "GL_OUT_OF_MEMORY";
        case 0x0506:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "<Unknown error>";
    }
}
