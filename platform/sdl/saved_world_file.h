// The saved world on the desktop's disk: the file world.qsav in the player's
// data folder, $XDG_DATA_HOME/quillet/ (~/.local/share/quillet/ when
// XDG_DATA_HOME is unset or empty).
//
// Writing is atomic: the bytes go to a temporary file in the same folder,
// which is synced, renamed over the save and the folder synced, so a crash
// or a power cut at any moment leaves the old save or the new one, never a
// torn one. Reading opens the file once, checks it is a regular file on the
// open descriptor and reads it whole. A save the game refuses is renamed
// aside to world.qsav.bad (world.qsav.bad.2, .3, ... when that exists) and
// never deleted. POSIX only; no SDL, no game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr const char* SAVED_WORLD_NAME = "world.qsav";

// The data folder, without a trailing slash; false with a reason when
// neither XDG_DATA_HOME nor HOME names one.
bool saved_world_folder(char* folder, size_t size, char* error, size_t error_size);

enum SavedWorldRead {
    SavedWorldRead_None,    // no save there
    SavedWorldRead_Bytes,   // bytes read whole
    SavedWorldRead_Failed,  // there, but not readable as a file (error says why)
};
SavedWorldRead read_saved_world(const char* path, std::vector<uint8_t>* bytes, char* error,
                                size_t error_size);

// Creates the folder (and its parents) when missing and writes the file
// atomically. False with a reason (the folder or the call that failed and
// strerror) when any step fails; the old file is then untouched.
bool write_file_atomically(const char* folder, const char* name, const uint8_t* bytes, size_t size,
                           char* error, size_t error_size);
