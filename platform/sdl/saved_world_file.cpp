// The saved world's file; see saved_world_file.h.
#include "platform/sdl/saved_world_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool saved_world_folder(char* folder, size_t size, char* error, size_t error_size) {
    const char* xdg = getenv("XDG_DATA_HOME");
    int n;
    if (xdg && xdg[0]) {
        n = snprintf(folder, size, "%s/quillet", xdg);
    } else {
        const char* home = getenv("HOME");
        if (!home || !home[0]) {
            snprintf(error, error_size, "neither XDG_DATA_HOME nor HOME is set");
            return false;
        }
        n = snprintf(folder, size, "%s/.local/share/quillet", home);
    }
    if (n < 0 || static_cast<size_t>(n) >= size) {
        snprintf(error, error_size, "the data folder's name is too long");
        return false;
    }
    return true;
}

SavedWorldRead read_saved_world(const char* path, std::vector<uint8_t>* bytes, char* error,
                                size_t error_size) {
    bytes->clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return SavedWorldRead_None;
        snprintf(error, error_size, "%s", strerror(errno));
        return SavedWorldRead_Failed;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        snprintf(error, error_size, "not a regular file");
        close(fd);
        return SavedWorldRead_Failed;
    }
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            snprintf(error, error_size, "%s", strerror(errno));
            close(fd);
            return SavedWorldRead_Failed;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    close(fd);
    return SavedWorldRead_Bytes;
}

namespace {

bool fail(char* error, size_t error_size, const char* what, const char* path) {
    snprintf(error, error_size, "%s %s: %s", what, path, strerror(errno));
    return false;
}

// mkdir -p, for the folder and every parent.
bool make_folders(const char* folder, char* error, size_t error_size) {
    char path[4096];
    if (snprintf(path, sizeof path, "%s", folder) >= static_cast<int>(sizeof path)) {
        errno = ENAMETOOLONG;
        return fail(error, error_size, "cannot create", folder);
    }
    for (char* at = path + 1;; ++at) {
        if (*at == '/' || *at == '\0') {
            const char kept = *at;
            *at = '\0';
            if (mkdir(path, 0700) != 0 && errno != EEXIST)
                return fail(error, error_size, "cannot create", path);
            *at = kept;
            if (kept == '\0') break;
        }
    }
    return true;
}

}  // namespace

bool write_file_atomically(const char* folder, const char* name, const uint8_t* bytes, size_t size,
                           char* error, size_t error_size) {
    if (!make_folders(folder, error, error_size)) return false;
    char path[4096], temporary[4200];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    snprintf(temporary, sizeof temporary, "%s.%d.tmp", path, static_cast<int>(getpid()));
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(error, error_size, "cannot write in", folder);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(error, error_size, "cannot write", temporary);
            close(fd);
            unlink(temporary);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) {
        fail(error, error_size, "cannot sync", temporary);
        close(fd);
        unlink(temporary);
        return false;
    }
    close(fd);
    if (rename(temporary, path) != 0) {
        fail(error, error_size, "cannot replace", path);
        unlink(temporary);
        return false;
    }
    // The rename itself is only durable once the folder is synced.
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
