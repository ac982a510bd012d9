// OpenGL error reporting; see gl_errors.h.
#include "renderer/gl_errors.h"

#include <cstdio>

#include "renderer/gl_headers.h"

void check_gl_error(int32_t line) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        printf("%d: %s\n", line, gl_error_name(error));
    }
}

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
