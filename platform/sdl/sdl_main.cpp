// The program's entry: SDL_main runs the platform with the real game, whose
// world it keeps between runs.
//
// On platforms where SDL supplies the C entry point (SDL_MAIN_NEEDED or
// SDL_MAIN_AVAILABLE), SDL's glue calls SDL_main. Elsewhere, Linux among them,
// SDL renames nothing and supplies no glue, so the small main below does that
// job: it calls SDL_main and hands its result to the C runtime as the exit
// status.
#include <SDL.h>

#include "platform/game_entry.h"
#include "platform/sdl/allocator_settings.h"
#include "platform/sdl/main_loop.h"

extern "C" int SDL_main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    apply_allocator_settings();
    return run_platform(game_entry(), true);
}

#if !defined(SDL_MAIN_NEEDED) && !defined(SDL_MAIN_AVAILABLE)
int main(int argc, char* argv[]) {
    SDL_SetMainReady();
    return SDL_main(argc, argv);
}
#endif
