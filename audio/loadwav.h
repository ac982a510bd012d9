// loadwav: reads a WAVE file whole into one heap block and accepts it only
// when it is exactly the canonical 44-byte PCM header followed by sample data
// that runs to the end of the file; load_sound (slot 3 of PlatformServices)
// turns that block into a clip.
//
// It does not parse chunks, convert formats or resample: the data is taken as
// mono signed 16-bit at the device rate whatever the header says. Each
// rejection prints one red-tagged line on standard output naming the check,
// with the errno text of the loader's own failure only. A stream that is not
// a regular file, a file above MAX_WAV_FILE_BYTES, or one that cannot be
// measured, allocated or read in full is rejected the same way before the
// header checks, so they only ever look at bytes that were really read, and
// nothing is allocated for a file that is refused by its size.
//
// load_sound opens the path once, without blocking (a FIFO is refused, not
// waited on), and the checks look at that open descriptor.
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

// The largest file accepted: played as it is, mono 16-bit at 48 kHz, that is
// almost 12 minutes of sound, far beyond any effect or tune of a small game,
// and twice the game's whole memory block; a file above it is damage or a
// mistake, and reading it would only cost memory and start-up time.
constexpr size_t MAX_WAV_FILE_BYTES = size_t{64} * 1024 * 1024;

// Reads the whole stream; returns the heap block (header then samples) or
// nullptr after printing which check failed.
WavHeader* load_wav(FILE* file);
// load_wav with its check lines printed to messages instead of stdout.
WavHeader* load_wav_telling(FILE* file, FILE* messages);
// Service slot 3: the samples of an accepted file, or the empty clip.
SoundClip load_sound(const char* path);
// load_sound in two halves, for a file read ahead on another thread: the
// read, with load_wav's lines sent to messages, and the line of a failed
// load (the read gave the empty clip).
SoundClip read_sound_file(const char* path, FILE* messages);
void report_sound_failure(const char* path);
// Returns the block behind a clip that load_sound gave; the empty clip is
// nothing to return. No voice may still play it (mixer_plays_samples).
void free_sound(SoundClip clip);
