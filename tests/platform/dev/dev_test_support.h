// Shared by the development program's tests: a folder of their own where a
// library file is replaced as the build would replace it, a block, and a log
// that can be read back.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless/key_script.h"
#include "platform/dev/dev_frame.h"
#include "tests/support/test_files.h"
#include "tests/support/text_count.h"

struct DevBench {
    std::string folder;
    std::string library;  // folder/libgame.so, the file the "build" writes
    char* log_text = nullptr;
    size_t log_size = 0;
    FILE* log = nullptr;
    uint8_t* block = nullptr;
    GameInput input{};
    int installs = 0;

    DevBench() {
        char pattern[] = "/tmp/quillet-dev-test-XXXXXX";
        folder = mkdtemp(pattern);
        library = folder + "/libgame.so";
        log = open_memstream(&log_text, &log_size);
        block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    }
    ~DevBench() {
        fclose(log);
        free(log_text);
        free(block);
        std::string command = "rm -rf '" + folder + "'";
        if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", folder.c_str());
    }
    DevBench(const DevBench&) = delete;
    DevBench& operator=(const DevBench&) = delete;

    // Replaces the library the way the build publishes it: a whole file
    // written under a side name and renamed over the old one. By default it
    // is dated one second after the previous install: file time stamps tick
    // coarsely and a freed inode can come back, so two quick installs of the
    // same size could otherwise look like one file.
    enum Dating { Dating_Apart, Dating_Now };
    void install_bytes(const std::string& bytes, Dating dating = Dating_Apart) {
        std::string temporary = library + ".publishing";
        FILE* f = fopen(temporary.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        ++installs;
        if (dating == Dating_Apart) {
            struct timespec times[2];
            clock_gettime(CLOCK_REALTIME, &times[0]);
            times[0].tv_sec -= 1000 - installs;
            times[1] = times[0];
            utimensat(AT_FDCWD, temporary.c_str(), times, 0);
        }
        rename(temporary.c_str(), library.c_str());
    }
    void install(const std::string& path, Dating dating = Dating_Apart) {
        install_bytes(read_file(path), dating);
    }

    std::string log_lines() {
        fflush(log);
        return std::string(log_text, log_size);
    }
    GameMemory* memory() { return reinterpret_cast<GameMemory*>(block); }
};
