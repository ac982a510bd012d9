// Builders for WAVE test files and odd streams; see wav_builder.h.
#include "tests/support/wav_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// State behind one fopencookie stream. The claimed size matters only when seeking from the end;
// reads are bounded by the real bytes.
struct MisreportingStream {
    std::vector<uint8_t> bytes;
    long claimed_size;
    long position;
};

ssize_t misreporting_read(void* cookie, char* buf, size_t size) {
    MisreportingStream* s = static_cast<MisreportingStream*>(cookie);
    // A seek may have put the position beyond the real bytes; the count is then zero or negative
    // and the read reports end of file.
    long available = static_cast<long>(s->bytes.size()) - s->position;
    if (available <= 0) return 0;
    size_t n = size < static_cast<size_t>(available) ? size : static_cast<size_t>(available);
    memcpy(buf, s->bytes.data() + s->position, n);
    s->position += static_cast<long>(n);
    return static_cast<ssize_t>(n);
}

int misreporting_seek(void* cookie, off64_t* offset, int whence) {
    MisreportingStream* s = static_cast<MisreportingStream*>(cookie);
    // With 44 real bytes and a claimed size of 1000, seeking to the end gives position 1000, which
    // is what ftell then reports.
    long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->position : s->claimed_size;
    s->position = base + static_cast<long>(*offset);
    *offset = s->position;
    return 0;
}

// Runs on fclose, which ends the stream's ownership of its state.
int misreporting_close(void* cookie) {
    delete static_cast<MisreportingStream*>(cookie);
    return 0;
}

std::string g_temp_dir;

void remove_temp_dir() {
    if (!g_temp_dir.empty()) {
        std::string command = "rm -rf '" + g_temp_dir + "'";
        if (system(command.c_str()) != 0) {
        }
    }
}

}  // namespace

// Writes in place without growing the vector, so offset + 1 must already be inside it.
void put_u16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put_u32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void put_tag(std::vector<uint8_t>& bytes, size_t offset, const char tag[4]) {
    memcpy(&bytes[offset], tag, 4);
}

std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& samples, uint16_t channels) {
    // Two bytes per sample, counted over all channels: three samples give 6 data bytes, a RIFF
    // size of 42 and a 50-byte file.
    uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b(44 + data_size);
    put_tag(b, 0, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36 of the 44 header bytes.
    put_u32(b, 4, 36 + data_size);
    put_tag(b, 8, "WAVE");
    put_tag(b, 12, "fmt ");
    put_u32(b, 16, 16);
    put_u16(b, 20, 1);
    put_u16(b, 22, channels);
    put_u32(b, 24, 48000);
    // Bytes per second: 96000 for mono, 192000 for stereo.
    put_u32(b, 28, 48000u * 2 * channels);
    put_u16(b, 32, static_cast<uint16_t>(2 * channels));
    put_u16(b, 34, 16);
    put_tag(b, 36, "data");
    put_u32(b, 40, data_size);
    for (size_t i = 0; i < samples.size(); ++i) put_u16(b, 44 + 2 * i, static_cast<uint16_t>(samples[i]));
    return b;
}

std::string temp_path(const std::string& name) {
    // The first call creates the folder and later ones share it, so the exit handler is registered
    // once.
    if (g_temp_dir.empty()) {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/quillet-test-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        g_temp_dir = pattern;
        atexit(remove_temp_dir);
    }
    return g_temp_dir + "/" + name;
}

std::string write_temp_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = temp_path(name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    // An empty vector skips the write and leaves an empty file.
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
    fclose(f);
    return path;
}

std::string make_temp_fifo(const std::string& name) {
    std::string path = temp_path(name);
    // mkfifo fails on an existing path, so any earlier file of that name goes first.
    unlink(path.c_str());
    if (mkfifo(path.c_str(), 0644) != 0) abort();
    return path;
}

FILE* open_misreporting_stream(const std::vector<uint8_t>& bytes, long claimed_size) {
    cookie_io_functions_t functions{misreporting_read, nullptr, misreporting_seek, misreporting_close};
    // The stream owns the new state, with its own copy of the bytes, until it is closed.
    return fopencookie(new MisreportingStream{bytes, claimed_size, 0}, "rb", functions);
}

FILE* open_pipe_stream(const std::vector<uint8_t>& bytes) {
    int fds[2];
    if (pipe(fds) != 0) abort();
    // Nothing reads yet, so the bytes must fit in the pipe's buffer or this write would block.
    if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
    // With the write end closed, the reader meets end of file after the last byte instead of
    // waiting.
    close(fds[1]);
    return fdopen(fds[0], "rb");
}
