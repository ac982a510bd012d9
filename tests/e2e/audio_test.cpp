// The real program's sound, captured through SDL's disk audio driver: a jump
// on the title is heard and F5 reloads while play goes on; without a data
// folder the game runs on fallback pictures in silence; without a sound
// device it runs silently after saying so.
//
// Windows are found by the child's process id, keys go to that window only,
// and every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string command_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

bool exited(pid_t pid, int* status) {
    return waitpid(pid, status, WNOHANG) == pid;
}

// Polls `done` every 100 ms for at most `seconds`.
bool eventually(double seconds, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

class GameRun : public ::testing::Test {
   protected:
    void TearDown() override {
        int status;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (!scratch.empty()) command_output("rm -rf '" + scratch + "'");
    }

    // A folder of this test's own, for captured streams and as an empty
    // working directory.
    std::string scratch_path(const std::string& name) {
        if (scratch.empty()) {
            std::string pattern = ::testing::TempDir() + "quillet-audio-XXXXXX";
            std::vector<char> buf(pattern.begin(), pattern.end());
            buf.push_back('\0');
            if (mkdtemp(buf.data())) scratch = buf.data();
        }
        return scratch + "/" + name;
    }

    // Starts the game in `directory` with its output in files and waits for
    // its window; false when no window appears.
    bool start(const std::string& directory, const Environment& environment) {
        window.clear();
        out_path = scratch_path("stdout.txt");
        err_path = scratch_path("stderr.txt");
        pid = fork();
        if (pid == 0) {
            if (!freopen(out_path.c_str(), "wb", stdout) || !freopen(err_path.c_str(), "wb", stderr))
                _exit(127);
            if (chdir(directory.c_str()) != 0) _exit(127);
            for (const auto& variable : environment)
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
            execl(QUILLET_EXECUTABLE, QUILLET_EXECUTABLE, (char*)nullptr);
            _exit(127);
        }
        return eventually(60.0,
                          [this] {
                              int status;
                              if (exited(pid, &status)) return true;
                              std::istringstream ids(command_output("xdotool search --pid " +
                                                                    std::to_string(pid) + " 2>/dev/null"));
                              unsigned long id;
                              while (ids >> id) {
                                  if (command_output("xdotool getwindowname " + std::to_string(id) +
                                                     " 2>/dev/null") == "Quillet\n")
                                      window = std::to_string(id);
                              }
                              return !window.empty();
                          }) &&
               !window.empty();
    }

    // A press the game sees as fresh: down for a few frames, then up.
    void tap(const char* key) {
        command_output("xdotool keydown --window " + window + " " + key + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        command_output("xdotool keyup --window " + window + " " + key + " 2>/dev/null");
    }

    // Taps `key` until `heard` holds, giving the game a few seconds each
    // time: a key can be lost when another test's window takes the focus.
    bool tap_until(const char* key, const std::function<bool()>& heard) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            tap(key);
            if (eventually(3.0, heard)) return true;
        }
        return false;
    }

    // Escape ends the game; returns its exit status, or -1.
    int quit() {
        int status = -1;
        for (int attempt = 0; attempt < 10; ++attempt) {
            command_output("xdotool keyup --window " + window +
                           " Escape 2>/dev/null; xdotool keydown --window " + window + " Escape 2>/dev/null");
            if (eventually(3.0, [&] { return exited(pid, &status); })) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }

    pid_t pid = 0;
    std::string window;
    std::string scratch;
    std::string out_path;
    std::string err_path;
};

std::vector<int16_t> read_samples(const std::string& path, size_t skip_bytes) {
    std::string bytes = read_file(path);
    std::vector<int16_t> samples(bytes.size() > skip_bytes ? (bytes.size() - skip_bytes) / 2 : 0);
    if (!samples.empty()) memcpy(samples.data(), bytes.data() + skip_bytes, samples.size() * 2);
    return samples;
}

// Where the clip's samples appear whole, at or after stereo frame `from`, in
// both channels of the captured stream; -1 when they do not.
long find_clip(const std::vector<int16_t>& stream, const std::vector<int16_t>& clip, size_t from) {
    size_t frames = stream.size() / 2;
    for (size_t start = from; start + clip.size() <= frames; ++start) {
        if (stream[2 * start] != clip[0]) continue;
        size_t i = 0;
        while (i < clip.size() && stream[2 * (start + i)] == clip[i] &&
               stream[2 * (start + i) + 1] == clip[i])
            ++i;
        if (i == clip.size()) return static_cast<long>(start);
    }
    return -1;
}

TEST_F(GameRun, AJumpOnTheTitleIsHeardAndF5ReloadsWhilePlayGoesOn) {
    std::vector<int16_t> jump = read_samples(std::string(QUILLET_SOURCE_DIR) + "/data/jump.wav", 44);
    ASSERT_GT(jump.size(), 0u);
    std::string capture = scratch_path("stream.raw");
    ASSERT_TRUE(start(QUILLET_SOURCE_DIR, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}}));

    // z leaves the title and jumps at once.
    long first = -1;
    ASSERT_TRUE(tap_until("z", [&] {
        first = find_clip(read_samples(capture, 0), jump, 0);
        return first >= 0;
    })) << "the jump sound never reached the stream";

    // Reload, then jump again: the reloaded clip is heard after the first.
    tap("F5");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long second = -1;
    ASSERT_TRUE(tap_until("z", [&] {
        second = find_clip(read_samples(capture, 0), jump, static_cast<size_t>(first) + jump.size());
        return second >= 0;
    })) << "no jump heard after the reload";

    EXPECT_EQ(quit(), 0);
    std::string err = read_file(err_path);
    EXPECT_EQ(err.find("Failed to"), std::string::npos) << err;
}

TEST_F(GameRun, WithoutADataFolderTheGameRunsOnFallbacksInSilence) {
    std::string empty = scratch_path("empty");
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    std::string capture = scratch_path("stream.raw");

    // The jump still happens; its empty clip is refused. The game's standard
    // output is a file, flushed only when it ends, so the press can only be
    // confirmed afterwards: a run whose keys were all lost to another
    // window's focus is run again.
    bool refused = false;
    for (int run = 0; run < 3 && !refused; ++run) {
        ASSERT_TRUE(start(empty, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}}));
        for (int i = 0; i < 4; ++i) {
            tap("z");
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
        ASSERT_EQ(quit(), 0) << read_file(err_path);
        refused = read_file(out_path).find("Not playing audio chunk: no samples\n") != std::string::npos;
    }
    EXPECT_TRUE(refused) << read_file(out_path);

    std::string err = read_file(err_path);
    for (const char* name : {"planet.png", "tile_01.png", "heart.png", "heart_container.png", "walker.png"}) {
        std::string lines =
            std::string("Failed to load image: 'data/") + name + "'\n   reason: can't fopen\n";
        EXPECT_NE(err.find(lines), std::string::npos) << name << "\n" << err;
    }
    EXPECT_NE(err.find("Failed to load audio: 'data/pickup_heart.wav'\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Failed to load audio: 'data/jump.wav'\n"), std::string::npos) << err;

    std::vector<int16_t> stream = read_samples(capture, 0);
    EXPECT_GT(stream.size(), 0u);
    size_t loud = 0;
    for (int16_t s : stream) loud += s != 0;
    EXPECT_EQ(loud, 0u);
}

TEST_F(GameRun, WithoutASoundDeviceTheGameRunsSilently) {
    // The disk driver starts, but its output file cannot be created, so
    // opening the device fails as it does on a machine without a sound card.
    std::string unwritable = scratch_path("no_such_folder/stream.raw");
    ASSERT_TRUE(start(QUILLET_SOURCE_DIR, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", unwritable}}));
    EXPECT_TRUE(eventually(10.0, [&] {
        return read_file(err_path).find("Failed to open audio: ") != std::string::npos;
    })) << read_file(err_path);

    // More jumps than there are voices: never mixed, so never freed, and the
    // rest are dropped without a word.
    for (int i = 0; i < 20; ++i) {
        tap("z");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    int status;
    EXPECT_FALSE(exited(pid, &status)) << "the game ended without sound";
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(read_file(out_path).find("Not playing"), std::string::npos);
}

}  // namespace
