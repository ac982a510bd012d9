// The pause while the player is away; see away_pause.h.
#include "platform/away_pause.h"

AwayChange note_away_event(AwayPause* pause, AwayEvent event) {
    switch (event) {
        case AwayEvent_FocusLost:
            pause->unfocused = true;
            break;
        case AwayEvent_FocusGained:
            pause->unfocused = false;
            break;
        case AwayEvent_Hidden:
            pause->hidden = true;
            break;
        case AwayEvent_Shown:
            pause->hidden = false;
            break;
        case AwayEvent_PlayerActed:
            // Some windows get a key or a click before (or without) the
            // focus event; acting on a shown window is being back.
            if (!pause->hidden) pause->unfocused = false;
            break;
    }
    bool away = pause->unfocused || pause->hidden;
    // Shown again, still unfocused: stays paused until the player is back.
    if (away == pause->paused) return AwayChange_None;
    pause->paused = away;
    return away ? AwayChange_Paused : AwayChange_Resumed;
}
