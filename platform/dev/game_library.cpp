// Loading and swapping the game's shared library; see game_library.h.
#include "platform/dev/game_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Only differences between two readings mean anything. A reading of 2 s and 500000000 ns gives
// 2500.0.
double monotonic_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// How long ago the file was last written, by the wall clock its time stamps
// come from.
double age_seconds(const LibraryStamp& stamp) {
    timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    // The subtraction is done in whole nanoseconds, before the conversion: nanoseconds since the
    // epoch need more digits than a double holds exactly, while the small difference fits.
    return static_cast<double>(static_cast<int64_t>(wall.tv_sec) * 1000000000 + wall.tv_nsec -
                               stamp.mtime_ns) /
           1e9;
}

LibraryStamp stamp_of(const struct stat& st) {
    // Both parts of the time are joined into one number, so 3 s and 5 ns become 3000000005 and two
    // builds within the same second still differ.
    return LibraryStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<int64_t>(st.st_size),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool same_stamp(const LibraryStamp& a, const LibraryStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_ns == b.mtime_ns;
}

// Copies the library to a fresh file beside it (a new name and inode, so
// dlopen never hands back the library it already has). The build replaces the
// file only by renaming a whole one over it, so the file opened here is
// complete and stays unchanged while it is read. The copy's stamp is that of
// the file actually read.
bool copy_library(const char* path, LibraryStamp* stamp, std::string* copy_path, char* reason,
                  size_t reason_size) {
    int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        snprintf(reason, reason_size, "%s: %s", path, strerror(errno));
        return false;
    }
    struct stat st;
    // The open descriptor is asked, not the path: if the build renames a new file into place after
    // the open, the stamp still describes the file being read.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        snprintf(reason, reason_size, "%s is not a regular file", path);
        return false;
    }
    *stamp = stamp_of(st);

    // The copy stays in the library's own folder under a hidden name: out/game.so gives
    // out/.game.so.live-XXXXXX, and a bare game.so gives ./.game.so.live-XXXXXX.
    std::string dir(path);
    size_t slash = dir.rfind('/');
    std::string base = slash == std::string::npos ? dir : dir.substr(slash + 1);
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    std::string pattern = dir + "/." + base + ".live-XXXXXX";
    // mkstemp writes the chosen name over the six X's, so it needs a writable, terminated buffer.
    // The same buffer later names the file to unlink or hand back.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int out = mkstemp(name.data());
    if (out < 0) {
        snprintf(reason, reason_size, "cannot make a copy beside %s: %s", path, strerror(errno));
        close(in);
        return false;
    }
    uint8_t chunk[65536];
    int error = 0;
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        // A write may take only part of the chunk: if 4096 of 65536 bytes go out, the next write
        // starts at offset 4096. A write of 0 bytes counts as a full disk, since retrying it could
        // loop for ever.
        for (ssize_t done = 0; done < n && error == 0;) {
            ssize_t w = write(out, chunk + done, static_cast<size_t>(n - done));
            if (w > 0)
                done += w;
            else
                error = w < 0 ? errno : ENOSPC;
        }
        if (error != 0) break;
    }
    close(in);
    // Closing can report a write error that came late, so it counts as a failed copy, but it does
    // not replace an earlier error.
    if (close(out) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlink(name.data());
        snprintf(reason, reason_size, "cannot copy %s: %s", path, strerror(error));
        return false;
    }
    *copy_path = name.data();
    return true;
}

// dlopen and dlsym of the copy; the copy's name is dropped once it is mapped.
bool load_copy(const std::string& copy_path, void** handle, GameLibraryExports* exports, char* reason,
               size_t reason_size) {
    // RTLD_NOW makes an unresolved function fail here, where the old code can carry on, and not in
    // the middle of a frame. RTLD_LOCAL keeps the symbols of two copies loaded at once from being
    // used for each other.
    void* h = dlopen(copy_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Unlinked whether or not the load worked, so no copies pile up; a mapped file lives on
    // without its name.
    unlink(copy_path.c_str());
    if (!h) {
        snprintf(reason, reason_size, "%s", dlerror());
        return false;
    }
    // Clears any older message, so that the dlerror below speaks of this lookup.
    dlerror();
    void* symbol = dlsym(h, GAME_LIBRARY_EXPORTS_SYMBOL);
    if (!symbol) {
        const char* error = dlerror();
        snprintf(reason, reason_size, "%s", error ? error : "no " GAME_LIBRARY_EXPORTS_SYMBOL);
        dlclose(h);
        return false;
    }
    GameLibraryExports (*get_exports)();
    // The bytes are copied because dlsym returns an object pointer, which C++ does not promise to
    // convert to a function pointer.
    memcpy(&get_exports, &symbol, sizeof get_exports);
    GameLibraryExports e = get_exports();
    // The frame function is the one entry that must exist. save_world and load_world may be null,
    // and the reload then restarts the world on a layout change.
    if (!e.entry.frame) {
        snprintf(reason, reason_size, "its exports name no frame function");
        dlclose(h);
        return false;
    }
    *handle = h;
    *exports = e;
    return true;
}

}  // namespace

bool game_library_open(GameLibrary* library, const char* path, FILE* log) {
    // Zeroing leaves handle null and has_rejected false, so closing after a failed open does
    // nothing to a library.
    memset(library, 0, sizeof *library);
    library->log = log;
    if (strlen(path) >= sizeof library->path) {
        fprintf(log, "dev: library path too long: %s\n", path);
        return false;
    }
    snprintf(library->path, sizeof library->path, "%s", path);
    std::string copy;
    char reason[512] = "";
    if (!copy_library(path, &library->loaded, &copy, reason, sizeof reason) ||
        !load_copy(copy, &library->handle, &library->exports, reason, sizeof reason)) {
        fprintf(log, "dev: cannot load the game from %s: %s\n", path, reason);
        return false;
    }
    fprintf(log, "dev: game code from %s (state layout %llu bytes, version %08x)\n", path,
            static_cast<unsigned long long>(library->exports.layout_size), library->exports.layout_version);
    fflush(log);
    return true;
}

LibraryReload game_library_reload_if_changed(GameLibrary* library, const GameMemory* memory,
                                             uint64_t memory_size, std::vector<uint8_t>* carried) {
    // Cleared before the early returns, so a non-empty carried means that this very call saved a
    // world.
    if (carried) carried->clear();
    struct stat st;
    // A file that is missing for now is not an error: the loaded code runs on and the next frame
    // looks again.
    if (stat(library->path, &st) != 0) return LibraryReload_None;
    LibraryStamp now_stamp = stamp_of(st);
    if (same_stamp(now_stamp, library->loaded)) return LibraryReload_None;
    // Without this a broken build would be copied, loaded and reported again on every frame. Any
    // new stamp gets a new try.
    if (library->has_rejected && same_stamp(now_stamp, library->rejected)) return LibraryReload_None;

    double start = monotonic_ms();
    LibraryStamp stamp = now_stamp;  // replaced by the stamp of the file the copy reads
    std::string copy;
    char reason[512] = "";
    void* handle = nullptr;
    GameLibraryExports exports;
    // Results go into locals, so a failure at either step leaves the running library's handle and
    // exports untouched.
    if (!copy_library(library->path, &stamp, &copy, reason, sizeof reason) ||
        !load_copy(copy, &handle, &exports, reason, sizeof reason)) {
        fprintf(library->log, "dev: cannot load %s, keeping the old game code: %s\n", library->path, reason);
        fflush(library->log);
        library->rejected = stamp;
        library->has_rejected = true;
        return LibraryReload_Failed;
    }

    // Kept by value because the exports are overwritten below and the report still needs the old
    // numbers. After the dlclose its function pointers must not be called.
    GameLibraryExports old = library->exports;
    const bool layout_changed =
        old.layout_size != exports.layout_size || old.layout_version != exports.layout_version;
    // The old code writes and the new code reads, so each needs its own half and both must agree
    // on the revision.
    const bool can_carry = layout_changed && carried && memory && old.entry.save_world &&
                           exports.entry.load_world && old.layout_revision == exports.layout_revision;
    if (can_carry) {
        // The first call, with no buffer, returns the size needed; the second fills it. Both must
        // come before the old library is closed and before the caller zeroes the block.
        carried->resize(old.entry.save_world(memory, memory_size, nullptr, 0));
        old.entry.save_world(memory, memory_size, carried->data(), carried->size());
    }
    // The old code is off the stack and the game keeps no pointer into it, so
    // it can go now.
    dlclose(library->handle);
    library->handle = handle;
    library->exports = exports;
    // This is the stamp of the file copied, not the one seen by stat above. If a newer build
    // arrived in between, its code is already loaded and the next frame sees no change.
    library->loaded = stamp;
    library->has_rejected = false;
    library->last_load_ms = monotonic_ms() - start;
    library->last_written_ago_ms = age_seconds(stamp) * 1000.0;

    if (layout_changed) {
        // A save of 0 bytes counts as nothing to carry, matching the caller's own test.
        const bool carrying = carried && !carried->empty();
        fprintf(library->log,
                "dev: reloaded %s, but the state layout changed (%llu bytes, version %08x -> %llu bytes, "
                "version %08x): %s\n",
                library->path, static_cast<unsigned long long>(old.layout_size), old.layout_version,
                static_cast<unsigned long long>(exports.layout_size), exports.layout_version,
                carrying ? "carrying the world over by field name" : "the world restarts");
        fflush(library->log);
        return LibraryReload_LayoutChanged;
    }
    fprintf(library->log,
            "dev: reloaded %s: new game code from this frame on (written %.0f ms ago, loaded in %.1f ms)\n",
            library->path, library->last_written_ago_ms, library->last_load_ms);
    fflush(library->log);
    return LibraryReload_Swapped;
}

// With handle set to null, a second close does nothing.
void game_library_close(GameLibrary* library) {
    if (library->handle) dlclose(library->handle);
    library->handle = nullptr;
    library->exports = GameLibraryExports{};
}
