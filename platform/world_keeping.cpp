// The keeping rule; see world_keeping.h.
#include "platform/world_keeping.h"

#include <cstdio>
#include <cstring>

namespace {

void tell_not_loaded(WorldKeeping* k, const char* reason) {
    char line[512];
    snprintf(line, sizeof line, "Saved world not loaded: %s; starting a new one", reason);
    k->tell(line);
}

// Once for each reason until a write works again.
void tell_not_written(WorldKeeping* k, const char* reason) {
    // A reason already in told is not told again. keep_world retries at each interval, so a
    // lasting fault would otherwise repeat its line every ten seconds.
    for (int i = 0; i < k->told_count; ++i)
        if (strcmp(k->told[i], reason) == 0) return;
    if (k->told_count < WORLD_KEEPING_REASONS_TOLD)
        snprintf(k->told[k->told_count++], sizeof k->told[0], "%s", reason);
    char line[512];
    snprintf(line, sizeof line, "Saved world not written: %s; playing on without saving", reason);
    k->tell(line);
}

void write_failed(WorldKeeping* k, const char* reason) {
    k->failed_tries += 1;
    // What the store holds is not known: the next save writes whatever it has.
    k->written.clear();
    tell_not_written(k, reason);
}

void write_worked(WorldKeeping* k) {
    // Ordinary successes stay silent; only the first one after a failure is worth a line.
    if (k->failed_tries == 0) return;
    char line[256];
    snprintf(line, sizeof line, "Saved world written again after %d failed %s", k->failed_tries,
             k->failed_tries == 1 ? "try" : "tries");
    k->tell(line);
    k->failed_tries = 0;
    // Forgetting the reasons lets the same one be told again if writing fails later.
    k->told_count = 0;
}

// Busy and NotNow fall through both tests and change nothing.
void outcome(WorldKeeping* k, WorldWrite result, const char* reason) {
    if (result == WorldWrite_Done) write_worked(k);
    if (result == WorldWrite_Failed) write_failed(k, reason);
}

// The writes in flight, if they have ended.
void collect(WorldKeeping* k) {
    // A store whose writes end at once has no write_result, so there is nothing to ask.
    if (!k->in_flight || !k->store.write_result) return;
    char reason[256] = "";
    const WorldWrite result = k->store.write_result(k->store.context, reason, sizeof reason);
    if (result == WorldWrite_Busy) return;
    k->in_flight = false;
    outcome(k, result, reason);
}

// The world as bytes into k->encoded; false when there is none yet.
bool encode(WorldKeeping* k) {
    // The first call, with no buffer, only asks for the size; the second fills a buffer of exactly
    // that size.
    const size_t size = k->game.save_world(k->memory, k->memory_size, nullptr, 0);
    if (size == 0) return false;
    k->encoded.resize(size);
    k->game.save_world(k->memory, k->memory_size, k->encoded.data(), size);
    return true;
}

void save(WorldKeeping* k, bool only_if_changed) {
    // may_write stays false after NoPlace or GaveUp, so even the quit save stops here unless a
    // late answer lifts it.
    if (!k->answered || !k->may_write) return;
    if (!encode(k)) return;
    // An empty written means the store's content is unknown or absent, so the bytes go out without
    // a comparison.
    if (only_if_changed && !k->written.empty() && k->encoded == k->written) return;
    char reason[256] = "";
    const WorldWrite result =
        k->store.write(k->store.context, k->encoded.data(), k->encoded.size(), reason, sizeof reason);
    // written is left as it was, so the next save still sees a difference and tries again.
    if (result == WorldWrite_NotNow) return;
    if (result == WorldWrite_Failed) {
        write_failed(k, reason);
        return;
    }
    // Recorded before a Busy write has ended; if that write fails, collect reaches write_failed,
    // which clears this again.
    k->written = k->encoded;
    if (result == WorldWrite_Busy)
        k->in_flight = true;
    else
        write_worked(k);
}

void set_aside(WorldKeeping* k) {
    char moved_to[4200], reason[512] = "";
    if (!k->store.set_aside(k->store.context, moved_to, sizeof moved_to, reason, sizeof reason)) {
        char line[5000];
        snprintf(line, sizeof line, "Saved world %s could not be set aside: %s", k->store.name, reason);
        k->tell(line);
    }
}

}  // namespace

void world_aside_name(const char* name, int n, char* out, size_t size) {
    // For name "world", n = 1 gives "world.bad" and n = 2 gives "world.bad.2".
    if (n <= 1)
        snprintf(out, size, "%s.bad", name);
    else
        snprintf(out, size, "%s.bad.%d", name, n);
}

void start_world_keeping(WorldKeeping* k, const GameEntry& game, const WorldStore& store, GameMemory* memory,
                         uint64_t memory_size, void (*tell)(const char* line)) {
    k->game = game;
    k->store = store;
    k->tell = tell;
    k->memory = memory;
    k->memory_size = memory_size;
    // With answered and may_write down, save refuses everything until world_keeping_answer raises
    // them.
    k->answered = k->may_write = k->waiting_late = k->in_flight = false;
    k->last_save = 0.0;
    k->failed_tries = 0;
    k->told_count = 0;
    k->encoded.clear();
    k->written.clear();
}

bool world_keeping_answer(WorldKeeping* k, PlatformServices* services, double now) {
    if (k->answered) return true;
    std::vector<uint8_t> bytes;
    char reason[512] = "";
    const WorldRead read = k->store.read(k->store.context, &bytes, reason, sizeof reason);
    // Nothing has been changed yet, so the caller can simply ask again next frame.
    if (read == WorldRead_Waiting) return false;
    k->answered = true;
    // An answer at 12.0 puts the first interval save at 22.0 or the first frame after it.
    k->last_save = now;
    bool loaded = false;
    switch (read) {
        case WorldRead_NoPlace:
            tell_not_written(k, reason);
            break;
        case WorldRead_GaveUp:
            // Writing now could put a fresh world over the player's save.
            k->waiting_late = true;
            tell_not_loaded(k, reason);
            break;
        case WorldRead_Failed:
            tell_not_loaded(k, reason);
            set_aside(k);
            k->may_write = true;
            break;
        case WorldRead_Bytes:
            loaded = k->game.load_world(k->memory, k->memory_size, bytes.data(), bytes.size(), services, true,
                                        reason, sizeof reason);
            if (loaded) {
                // The loaded bytes become the baseline, so a world that still encodes the same is
                // not written back.
                k->written.swap(bytes);
            } else {
                tell_not_loaded(k, reason);
                set_aside(k);
            }
            // Holds for a refused save too; written is then empty, so the first save goes out
            // whatever it contains.
            k->may_write = true;
            break;
        case WorldRead_None:
        case WorldRead_Waiting:
            k->may_write = true;
            break;
    }
    if (k->store.answered) k->store.answered(k->store.context, loaded);
    return true;
}

void keep_world(WorldKeeping* k, double now) {
    // Comes before the save below, so a failure found now clears written and the same bytes are
    // retried.
    collect(k);
    if (k->waiting_late && k->store.late_read) {
        char reason[256] = "a save came after play began";
        const WorldRead late = k->store.late_read(k->store.context, reason, sizeof reason);
        if (late != WorldRead_Waiting) k->waiting_late = false;
        // With none there is nothing to put a fresh world over; a save found
        // now is the player's and stays as it is.
        if (late == WorldRead_None) k->may_write = true;
        // may_write stays false here, so this run never writes over the save that was found.
        if (late == WorldRead_Bytes) tell_not_written(k, reason);
    }
    if (!k->answered || now - k->last_save < SAVE_INTERVAL_SECONDS) return;
    // Set before the attempt, so a failed or postponed write waits a full interval instead of
    // retrying every frame.
    k->last_save = now;
    save(k, true);
}

// Leaves last_save alone, so the regular interval keeps its pace.
void save_world_now(WorldKeeping* k) {
    collect(k);
    save(k, true);
}

void finish_world_keeping(WorldKeeping* k) {
    // Earlier writes end first, so the collect after it can record their outcome before the last
    // save; the final collect picks up that save's own result if it was Busy.
    if (k->store.finish) k->store.finish(k->store.context);
    collect(k);
    save(k, false);
    collect(k);
}
