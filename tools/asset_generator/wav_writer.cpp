// Canonical 44-byte-header WAV writer; see wav_writer.h.
#include "wav_writer.h"

#include <cstdio>

namespace {

// Shifting puts the lowest byte first whatever the host's byte order, as WAV requires: 48000
// (0xBB80) goes out as 80 BB 00 00.
void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_u16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// Copies exactly four characters and no terminator, so a shorter tag needs padding, as in "fmt "
// with its trailing space.
void put_tag(std::vector<uint8_t>* out, const char* tag) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

bool write_wav_mono16(const char* path, const std::vector<int16_t>& samples, uint32_t sample_rate) {
    uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + data_size);
    put_tag(&bytes, "RIFF");
    put_u32(&bytes, 36 + data_size);  // file size - 8
    put_tag(&bytes, "WAVE");
    put_tag(&bytes, "fmt ");
    put_u32(&bytes, 16);  // PCM form of the fmt chunk
    put_u16(&bytes, 1);   // PCM
    put_u16(&bytes, 1);   // mono
    put_u32(&bytes, sample_rate);
    put_u32(&bytes, sample_rate * 2);  // byte rate
    put_u16(&bytes, 2);                // block align
    put_u16(&bytes, 16);               // bits per sample
    put_tag(&bytes, "data");
    put_u32(&bytes, data_size);  // file size - 44
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (int16_t s : samples) put_u16(&bytes, static_cast<uint16_t>(s));

    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing flushes buffered bytes, so a full disk may show up only here. It runs before the
    // result is judged, so a short write still releases the file.
    bool closed = std::fclose(file) == 0;
    return written == bytes.size() && closed;
}
