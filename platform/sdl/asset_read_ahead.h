// The start-up files read on a worker thread while SDL opens the window and
// the renderer builds its programs, so that the game's first frame finds its
// pictures decoded and its sounds read.
//
// Nothing changes for the game: each load_image or load_sound call still
// returns what the plain loader would, and prints the loader's own lines then,
// on the same streams, in the same order, and not before. The worker runs
// the same loaders (one open per file, the regular-file check on the open
// descriptor), keeps their lines instead of printing them, and the call that
// takes a file prints them. A file is handed over once: a second call for the
// same path (F5), or a call for a path not on the list, loads it afresh on
// the calling thread. The first call waits for the worker to finish the
// whole list and joins it.
#pragma once

#include "platform/game_entry.h"

constexpr int READ_AHEAD_LIMIT = 16;

// Starts reading the files in the list's order, images first; the paths must
// outlive the run. Once per process; later calls do nothing.
void start_asset_read_ahead(const GameStartUpFiles* files);
// The load of path as load_image would give it, with its lines printed now;
// false when nothing of path is waiting.
bool take_read_ahead_image(const char* path, LoadedImage* image);
// The same for load_sound.
bool take_read_ahead_sound(const char* path, SoundClip* clip);
