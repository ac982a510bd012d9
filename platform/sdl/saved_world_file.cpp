// The saved world's file; see saved_world_file.h.
#include "platform/sdl/saved_world_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
    // A truncated name must not pass: it would be a valid path to the wrong folder.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        snprintf(error, error_size, "the data folder's name is too long");
        return false;
    }
    return true;
}

SavedWorldRead read_saved_world(const char* path, std::vector<uint8_t>* bytes, char* error,
                                size_t error_size) {
    bytes->clear();
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the check on the
    // descriptor then refuses it. The open follows links, so a linked save is read from the file
    // it names.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOENT also covers a missing folder and a link whose target is gone; both count as no
        // save yet, not as an error.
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
    // A gigabyte would otherwise be read and decoded before it is refused.
    if (static_cast<uint64_t>(st.st_size) > MAX_SAVED_WORLD_BYTES) {
        // The limit itself is allowed: 8388608 bytes pass, 8388609 are refused.
        snprintf(error, error_size, "%llu bytes, more than a saved world can be",
                 static_cast<unsigned long long>(st.st_size));
        close(fd);
        return SavedWorldRead_Failed;
    }
    // Only a hint that spares regrowing: the loop below reads until read returns 0, whatever size
    // fstat gave.
    bytes->reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // bytes may already hold part of the file here, so a caller may use them only when the
            // result is SavedWorldRead_Bytes.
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

// Words the reason from errno, so it must run straight after the failing call, before any close or
// unlink that could change errno. It returns false so that a caller can return its result
// directly.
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
    // Cuts the path at each slash in turn and makes what lies before it: "/home/a/b" makes
    // "/home", "/home/a" and "/home/a/b". Starting one character in keeps the leading slash from
    // giving an empty path.
    for (char* at = path + 1;; ++at) {
        if (*at == '/' || *at == '\0') {
            const char kept = *at;
            *at = '\0';
            // EEXIST is the usual answer for the upper parents. Folders made here are open to the
            // player alone; existing ones keep their mode.
            if (mkdir(path, 0700) != 0 && errno != EEXIST)
                return fail(error, error_size, "cannot create", path);
            *at = kept;
            // The terminator counts as a last separator, so the folder itself is made too, and the
            // loop must stop before stepping past it.
            if (kept == '\0') break;
        }
    }
    return true;
}

// The file folder/name stands for once every link is followed: its path,
// its folder and its name within it (a pointer into target). A missing file
// is its own target.
bool resolve_links(const char* folder, const char* name, char* target, size_t target_size,
                   char* target_folder, const char** target_name, char* error, size_t error_size) {
    if (snprintf(target, target_size, "%s/%s", folder, name) >= static_cast<int>(target_size)) {
        errno = ENAMETOOLONG;
        return fail(error, error_size, "cannot write in", folder);
    }
    for (int hops = 0;; ++hops) {
        struct stat st;
        // Ends at the first thing that is not a link. A failing lstat ends it too, which is how a
        // missing file, or a link to one not yet made, becomes the target to create.
        if (lstat(target, &st) != 0 || !S_ISLNK(st.st_mode)) break;
        // Forty links are followed and a forty-first is refused, so two links that name each other
        // end in ELOOP instead of looping for ever.
        if (hops == 40) {
            errno = ELOOP;
            return fail(error, error_size, "cannot follow", target);
        }
        char link[4096];
        // readlink writes no terminator, so one byte is kept back for it.
        const ssize_t n = readlink(target, link, sizeof link - 1);
        if (n < 0) return fail(error, error_size, "cannot follow", target);
        link[n] = '\0';
        char next[4096];
        int length;
        if (link[0] == '/') {
            length = snprintf(next, sizeof next, "%s", link);
        } else {
            // A relative link counts from the folder it lies in, not from the working folder. In
            // /home/a/world.qsav, the link ../sync/w.qsav gives /home/a/../sync/w.qsav; the ".."
            // stays for the system to resolve, since /home/a may itself be a link.
            const char* slash = strrchr(target, '/');
            length = snprintf(next, sizeof next, "%.*s/%s", static_cast<int>(slash - target), target, link);
        }
        if (length < 0 || static_cast<size_t>(length) >= target_size) {
            errno = ENAMETOOLONG;
            return fail(error, error_size, "cannot follow", target);
        }
        // Built in next first because target is also an input to the new path; the extra byte
        // copies the terminator.
        memcpy(target, next, static_cast<size_t>(length) + 1);
    }
    const char* slash = strrchr(target, '/');
    *target_name = slash + 1;
    // A link that ends in a slash, "." or ".." names a folder, which a file cannot be renamed
    // over.
    if (!**target_name || strcmp(*target_name, ".") == 0 || strcmp(*target_name, "..") == 0) {
        errno = EISDIR;
        return fail(error, error_size, "cannot replace", target);
    }
    // For a file directly under the root the part before the slash is empty, so the root is
    // written out. The 4096 is the size of target_folder in both callers and must change with
    // them.
    if (slash == target)
        snprintf(target_folder, 4096, "/");
    else
        snprintf(target_folder, 4096, "%.*s", static_cast<int>(slash - target), target);
    return true;
}

// Decides what the cleanup may delete, so it is strict. The 6 is the dot, at least one letter or
// digit and ".tmp": for world.qsav, "world.qsav.x.tmp" matches, while "world.qsav.tmp" is too
// short and "world.qsav.a.b.tmp" has a dot among its letters.
bool is_temporary_name(const char* file, const char* name) {
    const size_t n = strlen(name), length = strlen(file);
    if (length < n + 6 || strncmp(file, name, n) != 0 || file[n] != '.' ||
        strcmp(file + length - 4, ".tmp") != 0)
        return false;
    for (size_t i = n + 1; i < length - 4; ++i)
        if (!isalnum(static_cast<unsigned char>(file[i]))) return false;
    return true;
}

// A fresh name.<random>.tmp in folder, created as mkstemp does (exclusive,
// 0600) and never through a link, even a dangling one.
int create_temporary(const char* folder, const char* name, char* path, size_t size) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[12];
        // Without the system's randomness (a kernel before 3.17) the time
        // and the attempt still make a name; O_EXCL keeps it safe either way.
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            struct timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            uint64_t mix = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(getpid()) ^
                           (static_cast<uint64_t>(attempt) << 48);
            for (unsigned char& r : random) {
                mix = mix * 6364136223846793005ull + 1442695040888963407ull;
                // The top byte is taken because the low bits of such a multiply-and-add generator
                // repeat soonest.
                r = static_cast<unsigned char>(mix >> 56);
            }
        }
        char letters[sizeof random + 1];
        // The subtraction leaves out the string's terminator, giving 62 letters and digits: a byte
        // of 200 picks index 14, "o".
        for (size_t i = 0; i < sizeof random; ++i) letters[i] = LETTERS[random[i] % (sizeof LETTERS - 1)];
        letters[sizeof random] = '\0';
        if (snprintf(path, size, "%s/%s.%s.tmp", folder, name, letters) >= static_cast<int>(size)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name in use is worth another try. Any other failure returns at once, with errno
        // left for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A folder that cannot be opened counts as nothing removed, so a first run without a folder is no
// error.
int remove_temporaries_of(const char* folder, const char* name) {
    DIR* dir = opendir(folder);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name, name)) continue;
        struct stat st;
        // Looks at the entry itself, not at what a link names, and relative to the open folder, so
        // a link with a matching name is left alone.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

}  // namespace

bool write_file_atomically(const char* folder, const char* name, const uint8_t* bytes, size_t size,
                           char* error, size_t error_size) {
    if (!make_folders(folder, error, error_size)) return false;
    char target[4096], target_folder[4096];
    const char* target_name;
    if (!resolve_links(folder, name, target, sizeof target, target_folder, &target_name, error, error_size))
        return false;
    char temporary[4200];
    // The temporary goes beside the resolved file, not beside the link: rename cannot cross file
    // systems, and renaming over the link would replace the link itself.
    const int fd = create_temporary(target_folder, target_name, temporary, sizeof temporary);
    if (fd < 0) return fail(error, error_size, "cannot write in", target_folder);
    // A file the player linked to keeps its permissions; a new one stays 0600.
    struct stat replaced;
    // The mask keeps only the read and write bits: a file of mode 0755 is replaced by one of 0644.
    // fchmod is not subject to the umask, so the bits arrive as given.
    if (stat(target, &replaced) == 0 && S_ISREG(replaced.st_mode)) fchmod(fd, replaced.st_mode & 0666);
    size_t done = 0;
    while (done < size) {
        // write may take fewer bytes than asked, so each pass goes on from done.
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of nothing sets no errno, so it is treated as a full disk; trying again
            // could loop for ever.
            if (n == 0) errno = ENOSPC;
            fail(error, error_size, "cannot write", temporary);
            close(fd);
            unlink(temporary);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Must come before the rename: otherwise a power cut could leave the new name on a file whose
    // bytes never reached the disk.
    if (fsync(fd) != 0) {
        fail(error, error_size, "cannot sync", temporary);
        close(fd);
        unlink(temporary);
        return false;
    }
    close(fd);
    if (rename(temporary, target) != 0) {
        fail(error, error_size, "cannot replace", target);
        unlink(temporary);
        return false;
    }
    // The rename itself is only durable once the folder is synced.
    const int dir = open(target_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported: the new file is already in place, and false would promise
    // that the old one is untouched.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

int remove_leftover_temporaries(const char* folder, const char* name) {
    int removed = remove_temporaries_of(folder, name);
    char target[4096], target_folder[4096];
    const char* target_name;
    char error[512];
    // The first pass covers temporaries from when the name was a plain file. The second runs only
    // when links lead to another folder or name, or the same files would be searched for twice. A
    // link that cannot be resolved just skips it.
    if (resolve_links(folder, name, target, sizeof target, target_folder, &target_name, error,
                      sizeof error) &&
        (strcmp(target_folder, folder) != 0 || strcmp(target_name, name) != 0))
        removed += remove_temporaries_of(target_folder, target_name);
    return removed;
}

SavedWorldMove move_to_free_name(const char* from, const char* to, char* reason, size_t reason_size) {
    struct stat st;
    // lstat, not stat, so that a link whose target is gone still counts as something there.
    if (lstat(to, &st) == 0) return SavedWorldMove_Taken;
    if (rename(from, to) == 0) return SavedWorldMove_Moved;
    snprintf(reason, reason_size, "%s", strerror(errno));
    return SavedWorldMove_Failed;
}

SavedWorldClaim claim_saved_world_folder(const char* folder, SavedWorldLock* lock, char* error,
                                         size_t error_size) {
    // Set first, so that after any failure below a release does nothing.
    lock->handle = -1;
    if (!make_folders(folder, error, error_size)) return SavedWorldClaim_Failed;
    char path[4200];
    snprintf(path, sizeof path, "%s/%s", folder, SAVED_WORLD_LOCK_NAME);
    // The lock file may already exist and is never deleted here: only the flock on it means the
    // folder is taken. O_CLOEXEC matters because a child that inherited the descriptor would keep
    // the lock after this process ended.
    const int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(error, error_size, "cannot lock", path);
        return SavedWorldClaim_Failed;
    }
    // flock, not fcntl: its lock belongs to this descriptor alone, so no
    // other open of the file in this process can drop it.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Kept before fail and close can change errno. When the lock is taken, error is left
        // unwritten.
        const bool taken = errno == EWOULDBLOCK;
        if (!taken) fail(error, error_size, "cannot lock", path);
        close(fd);
        return taken ? SavedWorldClaim_Taken : SavedWorldClaim_Failed;
    }
    lock->handle = fd;
    return SavedWorldClaim_Held;
}

void release_saved_world_folder(SavedWorldLock* lock) {
    // Closing the descriptor drops the lock. The -1 set afterwards makes a second release
    // harmless, where closing the same number again could hit an unrelated file.
    if (lock->handle >= 0) close(static_cast<int>(lock->handle));
    lock->handle = -1;
}
