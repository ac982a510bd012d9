// The floor for the start-up and steady-state benchmarks: the least a program
// can do to show the game's window.
//
// It brings up SDL the way the platform does (video and audio), asks for the
// same OpenGL attributes, opens the same 1280 x 720 "Quillet" window with the
// same flags and swap interval, clears and presents. By default it presents
// one cleared frame and exits; with QUILLET_FLOOR_LOOP set it keeps clearing
// and presenting through the platform's own frame pacer until it is asked to
// quit (SIGINT or a window close), so its steady-state cost can be set beside
// the game's. Looping, it is also the latency bench's floor: each frame
// sleeps, then polls, then clears to a colour picked by the last key pressed,
// the shortest way a press can take to the screen. It loads no renderer, no
// assets, no audio device and no game.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/frame_pacing.h"
#include "platform/sdl/gl_attributes.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "floor: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    set_game_gl_attributes();
    SDL_Window* window = SDL_CreateWindow("Quillet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                          720, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        fprintf(stderr, "floor: SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        fprintf(stderr, "floor: SDL_GL_CreateContext: %s\n", SDL_GetError());
        return 1;
    }
    FramePacer pacer = {};
    pacer.active = SDL_GL_SetSwapInterval(1) != 0;

    const bool loop = getenv("QUILLET_FLOOR_LOOP") != nullptr;
    SDL_Event event;
    unsigned last_key = 0;
    for (;;) {
        if (loop) pace_before_polling(&pacer, window);
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
            if (event.type == SDL_KEYDOWN) last_key = static_cast<unsigned>(event.key.keysym.sym);
        }
        unsigned shade = last_key * 2654435761u;
        glClearColor((shade >> 24) / 255.0f, (shade >> 16 & 255) / 255.0f, (shade >> 8 & 255) / 255.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        swap_paced(&pacer, window);
        if (!loop) break;
    }
    SDL_GL_DeleteContext(context);
    return 0;
}
