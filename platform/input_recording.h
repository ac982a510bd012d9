// The input-recording file: what the game was given on every frame of a real
// (or scripted) session, so the session can be replayed exactly.
//
// Format, all integers and doubles little-endian:
//   header, 12 bytes: the magic "QREC", version (uint32, 1), buttons per frame
//                     (uint32, 21)
//   frame records until the end of the file, 113 bytes each:
//                     dt (IEEE-754 double, the seconds handed to the game),
//                     then 21 buttons in GameInput order, each ended_down
//                     (uint8, 0 or 1) and half_transitions (int32).
// A frame record holds the input record as the game received it, before the
// call: the game clears the counts itself, so a replay sets the whole record
// from the file before each call. A trailing partial record is an error.
//
// Reading and writing only; replaying is in replay_runner.h. No SDL here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/game_platform.h"

constexpr char RECORDING_MAGIC[4] = {'Q', 'R', 'E', 'C'};
constexpr uint32_t RECORDING_VERSION = 1;
constexpr uint32_t RECORDING_BUTTONS = 21;
constexpr size_t RECORDING_HEADER_BYTES = 12;
constexpr size_t RECORDING_FRAME_BYTES = 8 + RECORDING_BUTTONS * 5;

// One frame of a recording: the seconds and the buttons the game was given.
struct InputRecordingFrame {
    double dt;
    GameInput input;
};

// Writes the header; false when the stream refuses it.
bool write_recording_header(FILE* file);
// Appends one frame and flushes, so a session that ends abruptly (window
// closed, crash) keeps every frame it played.
bool write_recording_frame(FILE* file, double dt, const GameInput* input);

// Reads a whole recording. On failure returns false and puts a one-line
// reason into error (bad magic, other version, partial record, I/O).
bool read_recording(const char* path, std::vector<InputRecordingFrame>* frames, char* error,
                    size_t error_size);
// The same for bytes already in memory.
bool parse_recording(const uint8_t* bytes, size_t size, std::vector<InputRecordingFrame>* frames, char* error,
                     size_t error_size);
// Serialises frames in the file format (header included).
std::vector<uint8_t> encode_recording(const std::vector<InputRecordingFrame>& frames);
