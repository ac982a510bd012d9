// Acting on a window from outside under X; see sdl_x11_window.h.
#include "tests/support/display/sdl_x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

// Reads and drives windows through Xlib directly instead of through SDL's own window calls.
// Functions that take an SDL_Window use SDL's X connection and do nothing, or return false, when
// the window is not an X11 one. Those that take a bare window id open a connection of their own,
// which also lets them reach a window of another process. Requests are followed by XSync, so the
// server has handled them by the time the function returns.
bool x11_of(SDL_Window* window, Display** display, Window* xid) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xid = info.info.x11.window;
    return true;
}

int last_x_error;
// Returning lets the program go on; Xlib's default handler would end the process on an error such
// as BadMatch.
int note_x_error(Display*, XErrorEvent* error) {
    last_x_error = error->error_code;
    return 0;
}

}  // namespace

// On success rgb holds the low 24 bits of the pixel, so 0xFFFF0000 becomes 0xFF0000. On failure it
// is left untouched.
bool read_window_pixel(SDL_Window* window, int x, int y, uint32_t* rgb) {
    Display* display;
    Window xid;
    if (!x11_of(window, &display, &xid)) return false;
    // Flushes out errors of earlier requests first, so they reach the previous handler and are not
    // taken for a failure of XGetImage.
    XSync(display, False);
    last_x_error = 0;
    XErrorHandler previous = XSetErrorHandler(note_x_error);
    XImage* image = XGetImage(display, xid, x, y, 1, 1, AllPlanes, ZPixmap);
    // Any error still on its way must arrive before the previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) {
        XWindowAttributes a;
        XGetWindowAttributes(display, xid, &a);
        fprintf(stderr, "XGetImage failed: error %d, map_state %d, %d,%d %dx%d\n", last_x_error, a.map_state,
                a.x, a.y, a.width, a.height);
        return false;
    }
    *rgb = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    // The image was allocated by Xlib and belongs to this function; the failure path above has
    // none to free.
    XDestroyImage(image);
    return true;
}

// Width and height must be above zero: they are cast to unsigned, and X rejects a zero size.
void place_window_on_top(SDL_Window* window, int x, int y, int width, int height) {
    Display* display;
    Window xid;
    if (!x11_of(window, &display, &xid)) return;
    XMoveResizeWindow(display, xid, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(display, xid);
    XSync(display, False);
}

// The change bypasses SDL, which learns of the new size from the X events that follow.
void resize_window_externally(SDL_Window* window, int width, int height) {
    Display* display;
    Window xid;
    if (!x11_of(window, &display, &xid)) return;
    XResizeWindow(display, xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void move_window_externally(SDL_Window* window, int x, int y) {
    Display* display;
    Window xid;
    if (!x11_of(window, &display, &xid)) return;
    XMoveWindow(display, xid, x, y);
    XSync(display, False);
}

namespace {

void send_key(Display* display, Window xid, unsigned long keysym, bool shift, bool press) {
    XKeyEvent key = {};
    key.type = press ? KeyPress : KeyRelease;
    key.display = display;
    key.window = xid;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.same_screen = True;
    // The keycode names a physical key without its modifiers, so Shift has to be given in the
    // state field.
    key.state = shift ? ShiftMask : 0;
    key.keycode = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    XEvent event;
    event.xkey = key;
    // With True, an event that no client has selected on this window passes up to its ancestors.
    XSendEvent(display, xid, True, press ? KeyPressMask : KeyReleaseMask, &event);
    XSync(display, False);
}

}  // namespace

void send_key_to_window(SDL_Window* window, unsigned long keysym, bool shift, bool press) {
    Display* display;
    Window xid;
    if (x11_of(window, &display, &xid)) send_key(display, xid, keysym, shift, press);
}

// True means the event was sent, not that the window acted on it.
bool send_key_to_x_window(unsigned long xid, unsigned long keysym, bool shift, bool press) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    send_key(display, static_cast<Window>(xid), keysym, shift, press);
    XCloseDisplay(display);
    return true;
}

bool request_window_close(unsigned long xid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(xid);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, which is why data.l is filled.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window. It is a request:
    // that client decides whether to close.
    XSendEvent(display, static_cast<Window>(xid), False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
