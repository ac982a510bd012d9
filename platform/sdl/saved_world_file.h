// The saved world on the desktop's disk: the file world.qsav in the player's
// data folder, $XDG_DATA_HOME/quillet/ (~/.local/share/quillet/ when
// XDG_DATA_HOME is unset or empty).
//
// Writing is atomic: the bytes go to a temporary file of a fresh name in the
// same folder (created exclusively, never through a link, mode 0600), which
// is synced, renamed over the save and the folder synced, so a crash or a
// power cut at any moment leaves the old save or the new one, never a torn
// one. A save that is a link (a player keeping the world in a synced folder)
// is written through: the file it names is replaced, in that file's folder.
// Reading opens the file once, checks on the open descriptor that it is a
// regular file of a size a save can have and reads it whole.
//
// One world, one writer: a copy of the game writes only while it holds the
// folder's lock (world.lock beside the save), which the system drops with
// the process however it ends, so a crash never leaves it held. POSIX only;
// no SDL, no game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr const char* SAVED_WORLD_NAME = "world.qsav";
constexpr const char* SAVED_WORLD_LOCK_NAME = "world.lock";

// A full store of the largest entities the rules allow saves to about
// 1.85 MB; a later build's extra fields add some. Anything past this is not
// a save, and is refused before a byte of it is read.
constexpr uint64_t MAX_SAVED_WORLD_BYTES = uint64_t{8} << 20;

// The data folder, without a trailing slash; false with a reason when
// neither XDG_DATA_HOME nor HOME names one.
bool saved_world_folder(char* folder, size_t size, char* error, size_t error_size);

enum SavedWorldRead {
    SavedWorldRead_None,    // no save there
    SavedWorldRead_Bytes,   // bytes read whole
    SavedWorldRead_Failed,  // there, but not a file a save can be (error says why)
};
// Failed for a file that is not regular or is larger than
// MAX_SAVED_WORLD_BYTES ("1073741824 bytes, more than a saved world can
// be"), without reading it.
SavedWorldRead read_saved_world(const char* path, std::vector<uint8_t>* bytes, char* error,
                                size_t error_size);

// Creates the folder (and its parents) when missing and replaces
// folder/name atomically, or the file it names when it is a link (the
// replaced file keeps its read and write permissions). The temporary file is
// name.<random>.tmp beside the file replaced. False with a reason (the
// folder or the call that failed and strerror) when any step fails; the old
// file is then untouched and the temporary file gone.
bool write_file_atomically(const char* folder, const char* name, const uint8_t* bytes, size_t size,
                           char* error, size_t error_size);

// Removes the temporary files that writes killed before their rename left
// beside folder/name (and beside the file it names, when it is a link):
// regular files named name.<letters and digits>.tmp. Call only while holding
// the lock, so no other copy's write is in flight. Returns how many went.
int remove_leftover_temporaries(const char* folder, const char* name);

enum SavedWorldMove {
    SavedWorldMove_Moved,
    SavedWorldMove_Taken,   // something is at `to` already: nothing moved
    SavedWorldMove_Failed,  // reason says why
};
// Renames from to `to` only when nothing is there, so a file set aside
// before is never replaced.
SavedWorldMove move_to_free_name(const char* from, const char* to, char* reason, size_t reason_size);

// The held lock: a descriptor here, a handle on Windows.
struct SavedWorldLock {
    intptr_t handle;
};

enum SavedWorldClaim {
    SavedWorldClaim_Held,    // this process is the folder's one writer
    SavedWorldClaim_Taken,   // another running copy holds it
    SavedWorldClaim_Failed,  // no lock could be made (error says why)
};
// Creates the folder when missing and takes its lock without waiting. With
// Held, *lock stays held until it is released or the process ends, however
// it ends (it is never inherited by child processes); otherwise lock->handle
// is -1.
SavedWorldClaim claim_saved_world_folder(const char* folder, SavedWorldLock* lock, char* error,
                                         size_t error_size);
void release_saved_world_folder(SavedWorldLock* lock);
