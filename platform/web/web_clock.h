// The browser's side of the game clock (platform/clock.h) beyond the
// desktop's: a hidden tab is a pause, not time that passed.
#pragma once

// Forgets the time since the last reading, so that the next get_seconds
// moves on only by what passes from now: called when the page becomes
// visible again (and when a lost WebGL context comes back), so the first
// frame after the gap has a normal dt.
void rebase_web_clock();
