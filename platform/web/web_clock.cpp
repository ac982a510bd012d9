// The game's clock in the browser, on performance.now(); see
// platform/clock.h and web_clock.h. The same running total of measured
// intervals as the desktop's, so dt is a difference of two readings in both
// builds; a re-base drops the interval in progress from the total.
#include "platform/web/web_clock.h"

#include <emscripten.h>

#include "platform/clock.h"

namespace {
double last_milliseconds;
double total_seconds;
}  // namespace

void start_clock() {
    last_milliseconds = emscripten_get_now();
    total_seconds = 0.0;
}

double get_seconds() {
    double now = emscripten_get_now();
    total_seconds += (now - last_milliseconds) / 1000.0;
    last_milliseconds = now;
    return total_seconds;
}

void rebase_web_clock() {
    last_milliseconds = emscripten_get_now();
}
