// Keeping the world between runs; see world_keeping.h.
#include "platform/sdl/world_keeping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sdl/saved_world_file.h"

namespace {

void report_unwritable(const char* reason) {
    fprintf(stderr, "Saved world not written: %s; playing on without saving\n", reason);
}

// Body of the writer thread. The first failed write prints its line, sets failed and ends the
// thread; keep_world sees the flag at a later interval and stops saving.
void write_loop(WorldKeeper* k) {
    std::vector<uint8_t> bytes;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(k->lock);
            k->wake.wait(hold, [k] { return k->has_pending || k->stop; });
            // Pending bytes are written even when stop is set; the thread ends on the turn after.
            if (!k->has_pending) return;
            bytes.swap(k->pending);
            k->has_pending = false;
        }
        char error[512];
        if (!write_file_atomically(k->folder, SAVED_WORLD_NAME, bytes.data(), bytes.size(), error,
                                   sizeof error)) {
            report_unwritable(error);
            std::lock_guard<std::mutex> hold(k->lock);
            k->failed = true;
            return;
        }
    }
}

// The world as bytes into keeper->encoded; false when there is none yet.
bool encode(WorldKeeper* k) {
    // Two calls: the first, without a buffer, only asks for the size, and the second fills it. The
    // world must not change between them.
    const size_t size = k->calls.save(k->memory, k->memory_size, nullptr, 0);
    if (size == 0) return false;
    k->encoded.resize(size);
    k->calls.save(k->memory, k->memory_size, k->encoded.data(), size);
    return true;
}

}  // namespace

// Loads first and starts the writer last. Each early return leaves saving false and no thread
// running, so keep_world then does nothing and stop_keeping_world returns false.
void start_keeping_world(WorldKeeper* k, const WorldSaving& calls, GameMemory* memory, uint64_t memory_size,
                         PlatformServices* services, double now, const char* unwritable) {
    k->calls = calls;
    k->memory = memory;
    k->memory_size = memory_size;
    k->last_save = now;
    k->saving = false;
    char error[512];
    if (!saved_world_folder(k->folder, sizeof k->folder, error, sizeof error)) {
        report_unwritable(error);
        return;
    }
    // A killed write's file is at most one interval newer than the save and
    // was never vouched for by its rename; left, they would pile up.
    if (!unwritable) remove_leftover_temporaries(k->folder, SAVED_WORLD_NAME);
    char path[4200];
    snprintf(path, sizeof path, "%s/%s", k->folder, SAVED_WORLD_NAME);
    std::vector<uint8_t> bytes;
    const SavedWorldRead read = read_saved_world(path, &bytes, error, sizeof error);
    // A missing save is not a refused one: a first run prints nothing and moves no file.
    bool refused = read == SavedWorldRead_Failed;
    if (read == SavedWorldRead_Bytes)
        refused =
            !calls.load(memory, memory_size, bytes.data(), bytes.size(), services, true, error, sizeof error);
    if (refused) {
        fprintf(stderr, "Saved world not loaded: %s; starting a new one\n", error);
        char moved_to[4300];
        if (!set_aside(path, moved_to, sizeof moved_to))
            fprintf(stderr, "Saved world %s could not be set aside: %s\n", path, strerror(errno));
    }
    // Tested only after the load, so a copy that may not write still plays the saved world.
    if (unwritable) {
        report_unwritable(unwritable);
        return;
    }
    k->saving = true;
    // No lock is needed yet: the thread that shares these flags starts on the next line.
    k->has_pending = k->stop = k->failed = false;
    k->writer = std::thread(write_loop, k);
}

void keep_world(WorldKeeper* k, double now) {
    if (!k->saving || now - k->last_save < SAVE_INTERVAL_SECONDS) return;
    // Moved on before the checks below, so a busy writer or an unchanged world waits a whole
    // interval. With a save due at 110, the next try comes at 120 and not on the next frame.
    k->last_save = now;
    {
        std::lock_guard<std::mutex> hold(k->lock);
        if (k->failed) {
            k->saving = false;
            return;
        }
        // The writer is still busy with the previous save: try next time.
        if (k->has_pending) return;
    }
    // Encoding happens outside the lock. That is sound because only this thread sets has_pending;
    // the writer can only clear it.
    if (!encode(k) || k->encoded == k->written) return;
    // Remembers what was handed over, which may not be on disk yet.
    k->written = k->encoded;
    {
        std::lock_guard<std::mutex> hold(k->lock);
        k->pending = k->encoded;
        k->has_pending = true;
    }
    k->wake.notify_one();
}

// The writer is joined before the last write, so an older queued save cannot be renamed over the
// newer one. The world is written here even if it equals the last one handed over.
bool stop_keeping_world(WorldKeeper* k) {
    if (k->writer.joinable()) {
        {
            std::lock_guard<std::mutex> hold(k->lock);
            k->stop = true;
        }
        k->wake.notify_one();
        k->writer.join();
        // Read without the lock, since the joined thread can no longer touch it.
        if (k->failed) k->saving = false;
    }
    if (!k->saving) return false;
    k->saving = false;
    if (!encode(k)) return true;  // no world yet: nothing to keep
    char error[512];
    if (!write_file_atomically(k->folder, SAVED_WORLD_NAME, k->encoded.data(), k->encoded.size(), error,
                               sizeof error)) {
        report_unwritable(error);
        return false;
    }
    return true;
}
