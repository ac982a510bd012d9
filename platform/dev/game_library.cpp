// Loading and swapping the game's shared library; see game_library.h.
#include "platform/dev/game_library.h"

#include <dlfcn.h>
#include <elf.h>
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
    return static_cast<double>(static_cast<int64_t>(wall.tv_sec) * 1000000000 + wall.tv_nsec -
                               stamp.mtime_ns) /
           1e9;
}

LibraryStamp stamp_of(const struct stat& st) {
    return LibraryStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<int64_t>(st.st_size),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool same_stamp(const LibraryStamp& a, const LibraryStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_ns == b.mtime_ns;
}

// A file the linker is still writing is short of what its own headers
// promise (or has no header yet); dlopen would refuse it, or map pages past
// its end and fault on them. Such a file is waited for; only once it has
// stayed that way for long is it reported (and then, when it is no ELF file
// at all, dlopen is left to give its own reason).
enum Wholeness { Whole, NotElf, Truncated };

Wholeness elf_wholeness(const std::vector<uint8_t>& bytes, char* reason, size_t reason_size) {
    const size_t size = bytes.size();
    if (size < EI_NIDENT || memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return NotElf;
    if (bytes[EI_CLASS] != ELFCLASS64) return Whole;  // dlopen names the wrong class
    Elf64_Ehdr header;
    if (size < sizeof header) {
        snprintf(reason, reason_size, "the file ends inside its ELF header (%zu bytes)", size);
        return Truncated;
    }
    memcpy(&header, bytes.data(), sizeof header);
    auto within = [size](uint64_t offset, uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    if (!within(header.e_phoff, static_cast<uint64_t>(header.e_phnum) * header.e_phentsize) ||
        !within(header.e_shoff, static_cast<uint64_t>(header.e_shnum) * header.e_shentsize) ||
        header.e_phentsize != sizeof(Elf64_Phdr)) {
        snprintf(reason, reason_size,
                 "the file ends before its own tables (%zu bytes): not completely written", size);
        return Truncated;
    }
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && !within(segment.p_offset, segment.p_filesz)) {
            snprintf(reason, reason_size,
                     "the file ends inside a segment (%zu bytes): not completely written", size);
            return Truncated;
        }
    }
    return Whole;
}

enum CopyResult { Copy_Done, Copy_Busy, Copy_Failed };

// Copies the library to a fresh file beside it (a new name and inode, so
// dlopen never hands back the library it already has) and checks the copy's
// source did not change while it was read.
CopyResult copy_library(const char* path, double patience_seconds, LibraryStamp* stamp,
                        std::string* copy_path, char* reason, size_t reason_size) {
    int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return Copy_Busy;  // between the linker's unlink and create
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        snprintf(reason, reason_size, "%s is not a regular file", path);
        return Copy_Failed;
    }
    *stamp = stamp_of(st);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    ssize_t n;
    while ((n = read(in, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    close(in);
    struct stat after;
    if (n < 0 || stat(path, &after) != 0 || !same_stamp(stamp_of(after), *stamp) ||
        bytes.size() != static_cast<size_t>(st.st_size))
        return Copy_Busy;
    Wholeness wholeness = elf_wholeness(bytes, reason, reason_size);
    if (wholeness != Whole && age_seconds(*stamp) < patience_seconds) return Copy_Busy;
    if (wholeness == Truncated) return Copy_Failed;

    std::string dir(path);
    size_t slash = dir.rfind('/');
    std::string base = slash == std::string::npos ? dir : dir.substr(slash + 1);
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    std::string pattern = dir + "/." + base + ".live-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int out = mkstemp(name.data());
    if (out < 0) {
        snprintf(reason, reason_size, "cannot make a copy beside %s: %s", path, strerror(errno));
        return Copy_Failed;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t w = write(out, bytes.data() + written, bytes.size() - written);
        if (w <= 0) break;
        written += static_cast<size_t>(w);
    }
    close(out);
    if (written != bytes.size()) {
        unlink(name.data());
        snprintf(reason, reason_size, "cannot write the copy of %s", path);
        return Copy_Failed;
    }
    *copy_path = name.data();
    return Copy_Done;
}

// dlopen and dlsym of the copy; the copy's name is dropped once it is mapped.
bool load_copy(const std::string& copy_path, void** handle, GameLibraryExports* exports, char* reason,
               size_t reason_size) {
    void* h = dlopen(copy_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    unlink(copy_path.c_str());
    if (!h) {
        snprintf(reason, reason_size, "%s", dlerror());
        return false;
    }
    dlerror();
    void* symbol = dlsym(h, GAME_LIBRARY_EXPORTS_SYMBOL);
    if (!symbol) {
        const char* error = dlerror();
        snprintf(reason, reason_size, "%s", error ? error : "no " GAME_LIBRARY_EXPORTS_SYMBOL);
        dlclose(h);
        return false;
    }
    GameLibraryExports (*get_exports)();
    memcpy(&get_exports, &symbol, sizeof get_exports);
    GameLibraryExports e = get_exports();
    if (!e.update_and_render) {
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
    memset(library, 0, sizeof *library);
    library->log = log;
    library->quiet_seconds = 0.1;
    library->patience_seconds = 3.0;
    if (strlen(path) >= sizeof library->path) {
        fprintf(log, "dev: library path too long: %s\n", path);
        return false;
    }
    snprintf(library->path, sizeof library->path, "%s", path);
    std::string copy;
    char reason[512] = "";
    CopyResult copied = copy_library(path, 0.0, &library->loaded, &copy, reason, sizeof reason);
    if (copied == Copy_Busy && access(path, R_OK) != 0)
        snprintf(reason, sizeof reason, "%s: %s", path, strerror(errno));
    else if (copied == Copy_Busy)
        snprintf(reason, sizeof reason, "%s changed while it was read", path);
    if (copied != Copy_Done || !load_copy(copy, &library->handle, &library->exports, reason, sizeof reason)) {
        fprintf(log, "dev: cannot load the game from %s: %s\n", path, reason);
        return false;
    }
    fprintf(log, "dev: game code from %s (state layout %llu bytes, version %08x)\n", path,
            static_cast<unsigned long long>(library->exports.layout_size), library->exports.layout_version);
    fflush(log);
    return true;
}

LibraryReload game_library_reload_if_changed(GameLibrary* library) {
    struct stat st;
    if (stat(library->path, &st) != 0) return LibraryReload_None;
    LibraryStamp now_stamp = stamp_of(st);
    if (same_stamp(now_stamp, library->loaded)) return LibraryReload_None;
    if (library->has_rejected && same_stamp(now_stamp, library->rejected)) return LibraryReload_None;
    if (age_seconds(now_stamp) < library->quiet_seconds) return LibraryReload_None;

    double start = monotonic_ms();
    LibraryStamp stamp;
    std::string copy;
    char reason[512] = "";
    CopyResult copied =
        copy_library(library->path, library->patience_seconds, &stamp, &copy, reason, sizeof reason);
    if (copied == Copy_Busy) return LibraryReload_None;
    void* handle = nullptr;
    GameLibraryExports exports;
    if (copied == Copy_Failed || !load_copy(copy, &handle, &exports, reason, sizeof reason)) {
        fprintf(library->log, "dev: cannot load %s, keeping the old game code: %s\n", library->path, reason);
        fflush(library->log);
        library->rejected = stamp;
        library->has_rejected = true;
        return LibraryReload_Failed;
    }

    GameLibraryExports old = library->exports;
    // The old code is off the stack and the game keeps no pointer into it, so
    // it can go now.
    dlclose(library->handle);
    library->handle = handle;
    library->exports = exports;
    library->loaded = stamp;
    library->has_rejected = false;
    library->last_load_ms = monotonic_ms() - start;
    library->last_written_ago_ms = age_seconds(stamp) * 1000.0;

    if (old.layout_size != exports.layout_size || old.layout_version != exports.layout_version) {
        fprintf(library->log,
                "dev: reloaded %s, but the state layout changed (%llu bytes, version %08x -> %llu bytes, "
                "version %08x): the world restarts\n",
                library->path, static_cast<unsigned long long>(old.layout_size), old.layout_version,
                static_cast<unsigned long long>(exports.layout_size), exports.layout_version);
        fflush(library->log);
        return LibraryReload_LayoutChanged;
    }
    fprintf(library->log,
            "dev: reloaded %s: new game code from this frame on (written %.0f ms ago, loaded in %.1f ms)\n",
            library->path, library->last_written_ago_ms, library->last_load_ms);
    fflush(library->log);
    return LibraryReload_Swapped;
}

void game_library_close(GameLibrary* library) {
    if (library->handle) dlclose(library->handle);
    library->handle = nullptr;
    library->exports = GameLibraryExports{};
}
