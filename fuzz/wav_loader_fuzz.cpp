// libFuzzer target for the WAV loader: every input is handed to load_wav as an
// in-memory stream, and, when it is small, also to load_sound through a file,
// so the path that opens and closes the stream is fuzzed too.
//
// A rejected file is fine; what must never happen is a read or write outside
// what was read, a leak of the rejected block, or a clip whose samples run
// past the accepted block.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/loadwav.h"

namespace {

void check_accepted(const WavHeader* wav, size_t size) {
    // An accepted block holds the whole input: header and every data byte.
    assert(size >= sizeof(WavHeader));
    assert(wav->subchunk2_size == size - sizeof(WavHeader));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(wav);
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < size; ++i) sink = sink ^ bytes[i];
    (void)sink;
}

void fuzz_stream(const uint8_t* data, size_t size) {
    // fmemopen refuses an empty buffer; the file path below covers that case.
    if (!size) return;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream) return;
    WavHeader* wav = load_wav(stream);
    if (wav) {
        check_accepted(wav, size);
        free(wav);
    }
    fclose(stream);
}

void fuzz_file(const uint8_t* data, size_t size) {
    char path[64];
    snprintf(path, sizeof path, "/tmp/quillet_wav_fuzz_%d.wav", static_cast<int>(getpid()));
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fwrite(data, 1, size, f);
    fclose(f);
    SoundClip clip = load_sound(path);
    if (clip.samples) {
        assert(clip.sample_count == (size - sizeof(WavHeader)) / 2);
        volatile int32_t sum = 0;
        for (uint32_t i = 0; i < clip.sample_count; ++i) sum = sum + clip.samples[i];
        (void)sum;
        // The samples sit right behind the header of the block load_wav gave.
        free(reinterpret_cast<uint8_t*>(clip.samples) - sizeof(WavHeader));
    } else {
        assert(clip.sample_count == 0);
    }
    unlink(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_stream(data, size);
    if (size <= 4096) fuzz_file(data, size);
    return 0;
}
