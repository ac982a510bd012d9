// The browser's store for the keeping rule (platform/world_keeping.h): the
// same bytes as the desktop's world.qsav, kept in the page origin's IndexedDB
// (database "quillet", store "saves", key "world"), so the world comes back
// in a new tab and after the browser was closed.
//
// IndexedDB answers asynchronously: the page asks for the save as it starts
// its downloads (saved_world_store.js; the program asks at start-up if no
// page did), and the answer comes a few milliseconds after the first frame
// once the database exists, a few hundred on a fresh profile. Until then the
// game shows its title on a fresh world and gets no input (the frame step);
// the answer's save is loaded as at start-up, on the title, or refused with
// the rule's line on the console and set aside under the first free key of
// "world.bad", "world.bad.2", ... (never deleted; keys of the old
// "world.bad.<time>" form stay as they are). Nothing is written before the
// answer, so a fresh world never replaces the player's save. Storage that
// does not answer within two seconds of start-up is given up on: play goes
// on with the fresh world, unsaved until storage answers that it holds no
// save (one that holds a save keeps it, and the page says it plays on
// without saving). The world is written when the tab is hidden
// (visibilitychange), when the page goes away (pagehide) and every
// SAVE_INTERVAL_SECONDS of play, only when it changed; a failed write is
// told once for its reason and tried again at the next save. Only the tab
// that holds the world writes (saved_world_store.js: a Web Lock, a
// generation with every stored world); in any other, write says NotNow.
#pragma once

#include "platform/game_entry.h"
#include "platform/world_keeping.h"

// Asks IndexedDB for the save and readies the rule over it; call once at
// start-up, before the first frame. The rule lives as long as the page.
WorldKeeping* start_web_world_keeping(const GameEntry& game, GameMemory* memory, uint64_t memory_size);
// Now: on a hidden tab; the page calls it itself on pagehide.
extern "C" void save_web_world_now();
