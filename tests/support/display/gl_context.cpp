// Hidden-window OpenGL context for tests; see gl_context.h.
#include "tests/support/display/gl_context.h"

#include <GL/gl.h>

#include "platform/sdl/gl_attributes.h"

// Opens and closes a test's hidden SDL window with its OpenGL context, and copies drawn pixels
// back to memory. Opening fills the record step by step, and a failing step undoes the ones before
// it. The pixel readers take no record: they act on whichever context is current, so an open must
// have succeeded first.
bool open_gl_context(GlContext* gl, int32_t width, int32_t height, std::string* error) {
    *gl = GlContext{};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL_InitSubSystem: ") + SDL_GetError();
        return false;
    }
    // SDL reads the GL attributes when it creates the window and context, so they must be set
    // before both.
    set_game_gl_attributes();

    gl->window = SDL_CreateWindow("Quillet test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (gl->window == nullptr) {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    gl->context = SDL_GL_CreateContext(gl->window);
    if (gl->context == nullptr) {
        *error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        SDL_DestroyWindow(gl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *gl = GlContext{};
        return false;
    }
    SDL_GL_MakeCurrent(gl->window, gl->context);
    gl->width = width;
    gl->height = height;
    return true;
}

// SDL's video stays initialised: quitting it would unload the GL driver, and
// LeakSanitizer could then no longer tell the driver's own lifetime
// allocations (JIT-compiled shaders) from ours.
void close_gl_context(GlContext* gl) {
    // The null checks make closing an already cleared record do nothing, as after a failed open or
    // a second close.
    if (gl->context != nullptr) SDL_GL_DeleteContext(gl->context);
    if (gl->window != nullptr) SDL_DestroyWindow(gl->window);
    *gl = GlContext{};
}

std::vector<Rgba8> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height) {
    std::vector<Rgba8> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba8 read_pixel(int32_t x, int32_t y) {
    return read_pixels(x, y, 1, 1)[0];
}
