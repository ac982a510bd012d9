// When the player is away the game pauses, and when the player is back it
// goes on.
#include "platform/away_pause.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds scripted runs of window and input events to note_away_event and checks the change it
// reports after each one. A Case pairs its two lists by index, so they must be equally long, and
// an event that alters nothing still needs its AwayChange_None entry.
struct Case {
    const char* name;
    std::vector<AwayEvent> events;
    std::vector<AwayChange> changes;
};

TEST(AwayPause, FocusHidingAndThePlayerDecide) {
    const Case cases[] = {
        {"focus lost and back",
         {AwayEvent_FocusLost, AwayEvent_FocusGained},
         {AwayChange_Paused, AwayChange_Resumed}},
        {"minimised: focus and window both go, both come back",
         {AwayEvent_FocusLost, AwayEvent_Hidden, AwayEvent_Shown, AwayEvent_FocusGained},
         {AwayChange_Paused, AwayChange_None, AwayChange_None, AwayChange_Resumed}},
        {"shown again but unfocused waits for the player",
         {AwayEvent_Hidden, AwayEvent_FocusLost, AwayEvent_Shown, AwayEvent_PlayerActed},
         {AwayChange_Paused, AwayChange_None, AwayChange_None, AwayChange_Resumed}},
        {"focus back on a hidden window stays paused",
         {AwayEvent_Hidden, AwayEvent_FocusGained, AwayEvent_PlayerActed, AwayEvent_Shown},
         {AwayChange_Paused, AwayChange_None, AwayChange_None, AwayChange_Resumed}},
        {"a key or click with no focus event is the player back",
         {AwayEvent_FocusLost, AwayEvent_PlayerActed},
         {AwayChange_Paused, AwayChange_Resumed}},
        {"repeated events change nothing more",
         {AwayEvent_FocusLost, AwayEvent_FocusLost, AwayEvent_FocusGained, AwayEvent_FocusGained,
          AwayEvent_PlayerActed},
         {AwayChange_Paused, AwayChange_None, AwayChange_Resumed, AwayChange_None, AwayChange_None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A zeroed AwayPause has to mean "not paused", since the first event of each case is
        // expected to report a pause. A fresh one per case keeps state from leaking into the next.
        AwayPause pause = {};
        std::vector<AwayChange> changes;
        for (AwayEvent e : c.events) changes.push_back(note_away_event(&pause, e));
        // Comparing the whole lists checks order and count together, so a resume reported one
        // event too early fails.
        EXPECT_EQ(changes, c.changes);
    }
}

}  // namespace
