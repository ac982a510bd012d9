// The second floor of the start-up benchmark: the game's start-up with
// nothing of ours around it.
//
// Between the floor program (a window, a context and one cleared frame) and
// the game stands work the game cannot leave out: GLEW, the renderer's three
// shader programs, the audio device, the seven files of the first frame and
// their five uploads, and the first frame's own draws. This program does
// exactly that, through the game's own start-up, renderer, loaders and
// frame, and no more: no files read ahead while the window opens, no
// gamepads, no window icon, no saved world, no allocator settings, no input
// sources. So the game beside it is the cost (or the gain) of what we added,
// and it beside the floor is the cost of the work itself.
//
// It runs frames until the window is closed; the start-up bench's probe ends
// it at its first presented frame.
#include <SDL.h>

#include <cstdio>

#include "audio/mixer.h"
#include "platform/clock.h"
#include "platform/game_platform.h"
#include "platform/sdl/gl_attributes.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/start_up.h"
#include "renderer/renderer.h"

namespace {

SDL_Window* window;
PlatformCore core;

bool open_window(StartUpFailure* failure) {
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        *failure = {"SDL_Init", SDL_GetError()};
        return false;
    }
    set_game_gl_attributes();
    window = SDL_CreateWindow("Quillet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        *failure = {"SDL_CreateWindow", SDL_GetError()};
        return false;
    }
    if (!SDL_GL_CreateContext(window)) {
        *failure = {"SDL_GL_CreateContext", SDL_GetError()};
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

void fit_window(PlatformCore* platform) {
    SDL_GetWindowSize(window, &platform->width, &platform->height);
    renderer_init(platform->render_memory, platform->width, platform->height);
}

void open_devices(PlatformCore*) {
    open_audio_device();
    SDL_PauseAudio(0);
}

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    const StartUpSteps steps = {open_window, fit_window, open_devices, nullptr, nullptr, nullptr};
    if (!start_up(&core, &steps)) return 1;
    SDL_Event event;
    for (;;) {
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        const double now = get_seconds();
        const double dt = now - core.previous_time;
        core.previous_time = now;
        if (!game_update_and_render(core.game_memory, GAME_MEMORY_SIZE, dt, &core.input, &core.services))
            return 0;
        SDL_GL_SwapWindow(window);
    }
}
