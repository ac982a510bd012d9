// A lost display; see lost_display.h.
#include "platform/sdl/lost_display.h"

#include <SDL_config.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <unistd.h>

namespace {

LostDisplayHandler* lost_display_handler = nullptr;

int on_io_error(Display* display) {
    lost_display_handler(XDisplayString(display));
    // The handler ends the process; Xlib would exit() if it did not.
    _exit(1);
}

}  // namespace

void on_lost_display(LostDisplayHandler* handler) {
    lost_display_handler = handler;
    XSetIOErrorHandler(on_io_error);
}
#else
// No X: a window system that goes away takes the session with it.
void on_lost_display(LostDisplayHandler*) {}
#endif
