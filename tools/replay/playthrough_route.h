// What the committed play-through must show, so that it still tests what it
// was made for: the title, play, a climb of more than 20 rows, a heart lost
// right next to a walker, a death, the rebuilt world and an end by Escape.
//
// A deliberate change of a game rule can break the route (the recorded keys
// then walk another way); `make playthrough` checks it with quillet_replay
// --route and has quillet_make_playthrough record a new one when it fails.
// Reads the state between frames only; the hashes are replay_runner's.
#pragma once

#include <vector>

#include "platform/input_recording.h"

struct PlaythroughRoute {
    bool player_throughout;  // a player after every frame
    bool saw_title;
    bool saw_playing;
    float highest;    // the player's highest y before the death
    int walker_hits;  // hearts lost with a walker within 2 tiles, before the death
    bool saw_dead;
    bool rebuilt;  // back in play with 3 hearts after the death
    bool ended;    // the game returned false on the last frame
};

constexpr float ROUTE_CLIMB_ROWS = 20.0f;

PlaythroughRoute follow_playthrough_route(const std::vector<InputRecordingFrame>& frames);
// Every part of the route was there.
bool route_complete(const PlaythroughRoute& route);
