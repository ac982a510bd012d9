// quillet_replay: replays an input recording headlessly and prints the hashes
// of the final game state and of the command stream.
//
//   quillet_replay RECORDING [--repeat N] [--expect STATE_HASH COMMAND_HASH] [--route]
//                  [--save-after FRAMES SAVE | --load SAVE FRAME STREAM_HASH]
//
// --repeat runs the replay N times in this process and fails unless every run
// gives the same hashes; --expect fails unless they are the given ones (hex);
// --route also follows the play-through's route (playthrough_route.h) and
// fails unless the whole route is there.
// --save-after stops after FRAMES frames and writes the saved world to SAVE
// (the hashes printed are those so far); --load starts from a saved world
// instead of a fresh block and plays on from frame FRAME, the stream hash
// going on from STREAM_HASH (what --save-after printed), so the two halves
// end on the hashes of the whole replay.
// Exit status 0 on success, 1 on a mismatch or a broken route, 2 on a bad
// recording or usage.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/replay/playthrough_route.h"
#include "tools/replay/replay_runner.h"

namespace {

bool read_whole_file(const char* path, std::vector<uint8_t>* bytes) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool write_whole_file(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    int repeat = 1;
    bool expect = false, route = false;
    uint64_t expected_state = 0, expected_commands = 0;
    const char* save_path = nullptr;
    const char* load_path = nullptr;
    ReplaySplit split{};
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--expect") == 0 && i + 2 < argc) {
            expect = true;
            expected_state = strtoull(argv[++i], nullptr, 16);
            expected_commands = strtoull(argv[++i], nullptr, 16);
        } else if (strcmp(argv[i], "--save-after") == 0 && i + 2 < argc) {
            split.stop_after = strtoull(argv[++i], nullptr, 10);
            save_path = argv[++i];
        } else if (strcmp(argv[i], "--load") == 0 && i + 3 < argc) {
            load_path = argv[++i];
            split.first_frame = strtoull(argv[++i], nullptr, 10);
            split.stream_start = strtoull(argv[++i], nullptr, 16);
        } else if (strcmp(argv[i], "--route") == 0) {
            route = true;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            path = nullptr;
            break;
        }
    }
    if (!path || repeat < 1) {
        fprintf(stderr,
                "usage: quillet_replay RECORDING [--repeat N] [--expect STATE_HASH COMMAND_HASH] [--route]\n"
                "                      [--save-after FRAMES SAVE | --load SAVE FRAME STREAM_HASH]\n");
        return 2;
    }
    std::vector<InputRecordingFrame> frames;
    char error[256];
    if (!read_recording(path, &frames, error, sizeof error)) {
        fprintf(stderr, "quillet_replay: %s\n", error);
        return 2;
    }
    std::vector<uint8_t> saved, loaded;
    if (save_path) split.save_out = &saved;
    if (load_path) {
        if (!read_whole_file(load_path, &loaded)) {
            fprintf(stderr, "quillet_replay: cannot read %s\n", load_path);
            return 2;
        }
        split.load = &loaded;
    }
    ReplayResult first{};
    int status = 0;
    for (int run = 0; run < repeat; ++run) {
        std::string load_error;
        ReplayResult r = replay_split(frames, split, &load_error);
        if (!load_error.empty()) {
            fprintf(stderr, "quillet_replay: %s: %s\n", load_path, load_error.c_str());
            return 2;
        }
        if (run == 0) {
            first = r;
            printf("frames   %" PRIu64 " of %zu%s\n", r.frames_run, frames.size(),
                   r.ended_by_game ? " (the game ended on the last)" : "");
            printf("commands %" PRIu64 ", sounds %" PRIu64 "\n", r.command_count, r.sound_count);
            printf("state    %016" PRIx64 "\n", r.state_hash);
            printf("stream   %016" PRIx64 "\n", r.command_hash);
        } else if (r.state_hash != first.state_hash || r.command_hash != first.command_hash) {
            printf("run %d differs: state %016" PRIx64 ", stream %016" PRIx64 "\n", run + 1, r.state_hash,
                   r.command_hash);
            status = 1;
        }
    }
    if (save_path) {
        if (!write_whole_file(save_path, saved)) {
            fprintf(stderr, "quillet_replay: cannot write %s\n", save_path);
            return 2;
        }
        printf("saved    %zu bytes\n", saved.size());
    }
    if (expect && (first.state_hash != expected_state || first.command_hash != expected_commands)) {
        printf("expected state %016" PRIx64 ", stream %016" PRIx64 "\n", expected_state, expected_commands);
        status = 1;
    }
    if (route) {
        const PlaythroughRoute r = follow_playthrough_route(frames);
        const bool whole = route_complete(r);
        printf(
            "route    %s: title %s, play %s, highest row %.2f, walker hits %d, death %s, rebuild %s, "
            "Escape %s\n",
            whole ? "whole" : "broken", r.saw_title ? "yes" : "no", r.saw_playing ? "yes" : "no",
            static_cast<double>(r.highest), r.walker_hits, r.saw_dead ? "yes" : "no",
            r.rebuilt ? "yes" : "no", r.ended ? "yes" : "no");
        if (!whole) status = 1;
    }
    return status;
}
