// The desktop's store for the keeping rule (platform/world_keeping.h): the
// file world.qsav in the player's data folder (saved_world_file.h), written
// by a thread of its own so that no frame waits on the disk.
//
// The rule encodes the world on the main thread into a buffer of its own (a
// copy: the game's block is never read by another thread) and hands it over;
// the writer thread does the file work (write, fsync, rename, fsync of the
// folder) and keeps the outcome for write_result. While the writer still has
// bytes it has not started on, a new save waits for the next interval. At
// quit (finish) the writer ends its work and is joined, and the last save is
// written on the main thread. A refused save is renamed aside to the first
// free of world.qsav.bad, world.qsav.bad.2, ... (world_aside_name).
//
// One world, one writer: the store writes only while it holds the data
// folder's lock (claim_saved_world_folder). The program claims it before
// its window opens; a claim that failed (the folder could not be made) is
// tried again at each write, and its reason is the write's. On taking it,
// before the save is read, the store removes the temporary files of killed
// writes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/saved_world_file.h"
#include "platform/world_keeping.h"

struct WorldFileStore {
    char folder[4096];
    char path[4200];
    bool has_folder;  // false: folder_error says why there is none
    char folder_error[512];

    std::thread writer;
    std::mutex lock;
    std::condition_variable wake;
    std::vector<uint8_t> pending;  // under lock: bytes for the writer
    bool has_pending;              // under lock
    bool writing;                  // under lock: the writer is at work
    bool stop;                     // under lock
    bool failed;                   // under lock: a write failed since last asked
    char failure[512];             // under lock: the last failure's reason
    bool finished;                 // main thread: the writer is gone; writes are done in place

    SavedWorldLock claim;    // main thread, while held
    bool held;               // main thread: this copy is the folder's one writer
    char claim_error[4400];  // main thread: why the last claim failed
};

// Names the data folder and takes its lock. Taken when another running copy
// holds it; Failed (claim_error says why) lets the store read but not write
// until a later claim works.
SavedWorldClaim claim_world_file_store(WorldFileStore* store);

// Names the data folder and, when there is one, starts the writer; the
// claim is kept. Lives for the whole run: it holds a thread and buffers.
WorldStore open_world_file_store(WorldFileStore* store);
