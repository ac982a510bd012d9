// loadwav: canonical 44-byte-header PCM WAVE files, read whole into one heap
// block, and the load_sound service built on it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/game_platform.h"

// The first 44 bytes of an accepted file, little-endian, followed by the data.
struct WavHeader {
    char chunk_id[4];
    uint32_t chunk_size;
    char format[4];
    char subchunk1_id[4];
    uint32_t subchunk1_size;
    int16_t audio_format;
    uint16_t num_channels;
    uint32_t sample_rate;
    uint32_t byte_rate;
    uint16_t block_align;
    uint16_t bits_per_sample;
    char subchunk2_id[4];
    uint32_t subchunk2_size;
};
static_assert(sizeof(WavHeader) == 44, "the canonical header is 44 bytes");

// Reads the whole stream; returns the heap block (header then samples) or
// nullptr after printing which check failed.
WavHeader* load_wav(FILE* file);
// Service slot 3: the samples of an accepted file, or the empty clip.
SoundClip load_sound(const char* path);
