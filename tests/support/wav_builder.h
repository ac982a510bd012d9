// Small WAVE files for tests: canonical headers with chosen fields, written to
// a private temporary folder, and streams that misreport their own size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The canonical 44-byte header with consistent sizes, then the samples.
std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& samples, uint16_t channels = 1);

// Little-endian field writers for damaging a header in place.
void put_u16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void put_u32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void put_tag(std::vector<uint8_t>& bytes, size_t offset, const char tag[4]);

// A path under a folder of this test process, removed at exit.
std::string temp_path(const std::string& name);
std::string write_temp_file(const std::string& name, const std::vector<uint8_t>& bytes);
// A FIFO with no writer at that path: opening it for reading would block.
std::string make_temp_fifo(const std::string& name);

// A read-only stream over bytes that reports claimed_size as its end when it
// is measured with fseek/ftell: reading gives at most bytes.size() bytes.
FILE* open_misreporting_stream(const std::vector<uint8_t>& bytes, long claimed_size);
// A stream that cannot be measured at all: the read end of a pipe holding bytes.
FILE* open_pipe_stream(const std::vector<uint8_t>& bytes);
