// The game's clock: seconds as a running total of high-resolution counter
// differences, read once per frame by the main loop.
//
// The total is a sum of measured intervals rather than "now minus start", so a
// frame's dt is the difference of two totals. The clock is process-wide state
// and is only touched from the main thread; it neither sleeps nor smooths.
#pragma once

// Sets the zero point: the running total starts again at 0 from this reading.
void start_clock();
// Adds the counter difference since the previous reading (converted with the
// counter frequency, queried on every call) to the total and returns it.
double get_seconds();
