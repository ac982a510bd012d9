// The pause while the player is away: the window (or page) lost the
// keyboard, or it is minimised (or the tab hidden).
//
// Paused, the game gets no frames at all, so the world, its fixed step and
// a recording of the session stand still exactly; the sound device stops;
// the picture is the last frame under the "paused" overlay
// (pause_overlay.h). Focus coming back, or the player acting on a shown
// window (a key, a click, a tap), goes on, with the first frame's dt 1/60 s
// as after start-up. A hidden window stays paused whatever comes, and
// showing it again waits for the focus or the player. Pure: the builds feed
// their own events in.
#pragma once

enum AwayEvent {
    AwayEvent_FocusLost,
    AwayEvent_FocusGained,
    AwayEvent_Hidden,  // minimised, or the tab hidden
    AwayEvent_Shown,
    AwayEvent_PlayerActed,  // a key, a click or a tap on the window
};

// Zero-filled: present and playing.
struct AwayPause {
    bool unfocused;
    bool hidden;
    bool paused;
};

// What the build does after an event.
enum AwayChange {
    AwayChange_None,
    AwayChange_Paused,   // stop the sound, show the overlay, stop frames
    AwayChange_Resumed,  // start the sound, the next frame's dt is 1/60 s
};

AwayChange note_away_event(AwayPause* pause, AwayEvent event);
