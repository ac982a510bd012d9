// The desktop's world store; see world_file_store.h.
#include "platform/sdl/world_file_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Body of the writer thread: it sleeps until bytes are pending or finish asks for a stop. A failed
// write is recorded for write_result and the loop goes on, so a later save gets its own attempt.
void write_loop(WorldFileStore* s) {
    std::vector<uint8_t> bytes;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(s->lock);
            // Cleared only here, after a failure has been recorded below, so write_result cannot
            // see an idle writer before it can see that writer's failure.
            s->writing = false;
            s->wake.wait(hold, [s] { return s->has_pending || s->stop; });
            // Pending bytes outrank stop: a save queued before finish is still written, and the
            // next turn ends the thread.
            if (!s->has_pending) return;
            // The swap hands the bytes over without a copy, which keeps the lock short.
            bytes.swap(s->pending);
            s->has_pending = false;
            s->writing = true;
        }
        char error[512];
        // The disk work runs without the lock, so meanwhile write can queue one more save.
        if (!write_file_atomically(s->folder, SAVED_WORLD_NAME, bytes.data(), bytes.size(), error,
                                   sizeof error)) {
            std::lock_guard<std::mutex> hold(s->lock);
            s->failed = true;
            snprintf(s->failure, sizeof s->failure, "%s", error);
        }
    }
}

// Folder and path, from the environment.
void name_folder(WorldFileStore* s) {
    s->has_folder = saved_world_folder(s->folder, sizeof s->folder, s->folder_error, sizeof s->folder_error);
    if (s->has_folder)
        snprintf(s->path, sizeof s->path, "%s/%s", s->folder, SAVED_WORLD_NAME);
    else
        snprintf(s->path, sizeof s->path, "%s", SAVED_WORLD_NAME);
}

// A killed write's file is at most one interval newer than the save and was
// never vouched for by its rename; left, they would pile up.
SavedWorldClaim hold_folder(WorldFileStore* s) {
    // Claiming once also means cleaning up once. The cleanup below runs before this store's first
    // write, so it cannot remove a temporary file the writer is using.
    if (s->held) return SavedWorldClaim_Held;
    const SavedWorldClaim claim =
        claim_saved_world_folder(s->folder, &s->claim, s->claim_error, sizeof s->claim_error);
    if (claim == SavedWorldClaim_Taken)
        snprintf(s->claim_error, sizeof s->claim_error, "another copy is playing the world in %s", s->folder);
    if (claim == SavedWorldClaim_Held) {
        s->held = true;
        remove_leftover_temporaries(s->folder, SAVED_WORLD_NAME);
    }
    return claim;
}

WorldRead read(void* context, std::vector<uint8_t>* bytes, char* reason, size_t reason_size) {
    WorldFileStore* s = static_cast<WorldFileStore*>(context);
    if (!s->has_folder) {
        snprintf(reason, reason_size, "%s", s->folder_error);
        return WorldRead_NoPlace;
    }
    switch (read_saved_world(s->path, bytes, reason, reason_size)) {
        case SavedWorldRead_None:
            return WorldRead_None;
        case SavedWorldRead_Bytes:
            return WorldRead_Bytes;
        case SavedWorldRead_Failed:
            break;
    }
    return WorldRead_Failed;
}

WorldWrite write(void* context, const uint8_t* bytes, size_t size, char* reason, size_t reason_size) {
    WorldFileStore* s = static_cast<WorldFileStore*>(context);
    // A claim that failed earlier is tried again here, and nothing reaches the writer until it
    // succeeds.
    if (hold_folder(s) != SavedWorldClaim_Held) {
        snprintf(reason, reason_size, "%s", s->claim_error);
        return WorldWrite_Failed;
    }
    // After finish no thread is left to take the bytes, so they are written here and the outcome
    // is final.
    if (s->finished) {
        return write_file_atomically(s->folder, SAVED_WORLD_NAME, bytes, size, reason, reason_size)
                   ? WorldWrite_Done
                   : WorldWrite_Failed;
    }
    {
        std::lock_guard<std::mutex> hold(s->lock);
        // The writer is still busy with the previous save: try next time.
        if (s->has_pending) return WorldWrite_NotNow;
        // A copy, so the caller may reuse its buffer as soon as this returns.
        s->pending.assign(bytes, bytes + size);
        s->has_pending = true;
    }
    s->wake.notify_one();
    return WorldWrite_Busy;
}

WorldWrite write_result(void* context, char* reason, size_t reason_size) {
    WorldFileStore* s = static_cast<WorldFileStore*>(context);
    std::lock_guard<std::mutex> hold(s->lock);
    // A failure is told before the busy state and only once. If two writes fail before anyone
    // asks, the later reason replaces the earlier.
    if (s->failed) {
        s->failed = false;
        snprintf(reason, reason_size, "%s", s->failure);
        return WorldWrite_Failed;
    }
    // has_pending covers the gap between the handover and the writer waking; writing covers the
    // disk work after it.
    return s->has_pending || s->writing ? WorldWrite_Busy : WorldWrite_Done;
}

bool set_aside(void* context, char* moved_to, size_t moved_to_size, char* reason, size_t reason_size) {
    WorldFileStore* s = static_cast<WorldFileStore*>(context);
    for (int n = 1; n < 1000; ++n) {
        world_aside_name(s->path, n, moved_to, moved_to_size);
        const SavedWorldMove moved = move_to_free_name(s->path, moved_to, reason, reason_size);
        // Only a taken name leads to the next number; another failure ends the search with the
        // move's own reason.
        if (moved == SavedWorldMove_Taken) continue;
        return moved == SavedWorldMove_Moved;
    }
    snprintf(reason, reason_size, "every name up to %s is taken", moved_to);
    return false;
}

void finish(void* context) {
    WorldFileStore* s = static_cast<WorldFileStore*>(context);
    // Not joinable when there was no folder or the writer was already joined, so a second call
    // does no harm.
    if (s->writer.joinable()) {
        {
            std::lock_guard<std::mutex> hold(s->lock);
            // Set under the lock, or the wake could fall between the writer's test and its sleep
            // and the join would never return.
            s->stop = true;
        }
        s->wake.notify_one();
        s->writer.join();
    }
    s->finished = true;
}

}  // namespace

WorldStore open_world_file_store(WorldFileStore* s) {
    // held is not reset, so a claim taken earlier by claim_world_file_store stays in force.
    s->has_pending = s->writing = s->stop = s->failed = s->finished = false;
    name_folder(s);
    // Started after the flags and the folder are set, because the thread reads them from its first
    // moment.
    if (s->has_folder) s->writer = std::thread(write_loop, s);
    WorldStore store = {};
    store.context = s;
    store.name = s->path;
    store.read = read;
    store.write = write;
    store.write_result = write_result;
    store.set_aside = set_aside;
    store.finish = finish;
    return store;
}

SavedWorldClaim claim_world_file_store(WorldFileStore* s) {
    name_folder(s);
    if (!s->has_folder) return SavedWorldClaim_Failed;
    return hold_folder(s);
}
