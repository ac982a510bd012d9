// The image and sound services as the platform hands them to the game
// (slots 2 and 3 of PlatformServices): the loaders of image_loading and
// loadwav, plus the return of what a reload replaced, so that pressing F5
// keeps memory flat instead of keeping every earlier load for good.
//
// The game keeps only the latest load of each path (a reload overwrites its
// records), so the services keep the same per path:
// - An image's pixels are read once, by the UploadImage the game submits
//   right after loading them; the renderer copies them into its texture at
//   once. The pixels a path held before are returned when the path is
//   loaded again.
// - A clip's samples are read by every voice that plays it, for as long as
//   it plays. A replaced clip waits in a short list and is returned by a
//   later sound load once no voice plays it (mixer_plays_samples, which
//   follows the mixer's lock-free hand-over), never while the audio thread
//   may read it.
// Up to ASSET_PATH_LIMIT paths of up to ASSET_PATH_BYTES - 1 characters are
// kept, and up to WAITING_SOUND_LIMIT replaced clips wait; beyond these,
// loads are handed out and kept for good, as the plain loaders do. Main
// thread only: the game calls its services from its frame.
#pragma once

#include "platform/game_platform.h"

constexpr int ASSET_PATH_LIMIT = 16;
constexpr int ASSET_PATH_BYTES = 256;
constexpr int WAITING_SOUND_LIMIT = 32;

// Loads made before the game asked (the desktop reads its start-up files
// while the window opens): each hands over path's load, printing the lines
// the loader would have printed, or returns false to have it loaded now.
struct AssetsReadAhead {
    bool (*take_image)(const char* path, LoadedImage* image);
    bool (*take_sound)(const char* path, SoundClip* clip);
};
// Where the two services look first; {} to load every file when asked.
void serve_read_ahead_assets(AssetsReadAhead source);

// Service slot 2: load_image, returning the pixels path's previous load held.
LoadedImage serve_image(const char* path);
// Service slot 3: load_sound; path's previous clip waits for its voices.
SoundClip serve_sound(const char* path);
// Replaced clips not yet returned because a voice still played them at the
// last sound load.
int waiting_sound_count();
