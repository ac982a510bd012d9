// Keeping the player's world in the browser: the same bytes as the desktop's
// world.qsav (game/saved_world.h), kept in the page origin's IndexedDB
// (database "quillet", store "saves", key "world"), so the world comes back
// in a new tab and after the browser was closed.
//
// IndexedDB answers asynchronously: the page asks for the save as it starts
// its downloads (saved_world_store.js; the program asks at start-up if no
// page did) and the game's first frame waits for the answer (a few
// milliseconds once the database exists, a few hundred on a fresh profile;
// no answer within two seconds of start-up, as with storage switched off,
// counts as no save). A save
// the game refuses gives the desktop's line on the console, "Saved world
// not loaded: <reason>; starting a new one", and is set aside under the key
// "world.bad" (never deleted). The world is written when the tab is hidden
// (visibilitychange), when the page goes away (pagehide) and every
// SAVE_INTERVAL_SECONDS of play, only when it changed. A failed write gives
// one line and no further attempts.
#pragma once

#include "platform/game_platform.h"

// Asks IndexedDB for the save; call once at start-up, before the first frame.
void request_web_saved_world(GameMemory* memory, uint64_t memory_size);
// True once the answer came and the world is in the block (or a fresh one
// will be built); until then the page shows nothing and the game waits.
// now is the platform's clock (get_seconds), as for keep_web_world.
bool web_saved_world_ready(PlatformServices* services, double now);
// Once per frame after the game's frame.
void keep_web_world(double now);
// Now: on a hidden tab; the page calls it itself on pagehide.
extern "C" void save_web_world_now();
