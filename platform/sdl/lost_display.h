// What becomes of the game when its X display goes away (the server killed,
// the window killed by the user, a dropped remote connection).
//
// Xlib's own handler for a lost connection calls exit(), which runs every
// static destructor while the game's other threads still run: a thread
// waiting on a condition variable then hangs the process for good. The
// handler set here hands over to the program's own last step instead, which
// must end the process itself (with _Exit) and never return into Xlib.
#pragma once

// Called on the thread whose Xlib call found the connection gone, with the
// display's name (":1", "host:0.0").
typedef void LostDisplayHandler(const char* display);

// From now on a lost connection to any display calls handler.
void on_lost_display(LostDisplayHandler* handler);
