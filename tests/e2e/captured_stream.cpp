// The game's captured sound; see captured_stream.h.
#include "tests/e2e/captured_stream.h"

#include <cstring>

#include "tests/support/test_files.h"

// Turns a file's bytes into 16-bit samples and finds a mono clip in stereo sound. A file no longer
// than the skip gives no samples, and an odd last byte is dropped: 49 bytes less 44 give 2.
std::vector<int16_t> read_samples(const std::string& path, size_t skip_bytes) {
    std::string bytes = read_file(path);
    std::vector<int16_t> samples(bytes.size() > skip_bytes ? (bytes.size() - skip_bytes) / 2 : 0);
    if (!samples.empty()) memcpy(samples.data(), bytes.data() + skip_bytes, samples.size() * 2);
    return samples;
}

long find_clip(const std::vector<int16_t>& stream, const std::vector<int16_t>& clip, size_t from) {
    size_t frames = stream.size() / 2;
    // Positions are stereo frames, one per clip sample, so a hit plus the clip's size is where to
    // search next. The clip must not be empty.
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
