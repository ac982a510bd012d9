// A lost display; see lost_display.h.
#include "platform/sdl/lost_display.h"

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
