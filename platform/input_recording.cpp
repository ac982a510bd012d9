// Encoding of the input-recording file (format in input_recording.h). The
// bytes are written one field at a time, so neither the host's byte order nor
// the padding of ButtonState reaches the file.
#include "platform/input_recording.h"

#include <cstring>

namespace {

// Treats the record as a flat array of ButtonState, so GameInput has to begin with
// RECORDING_BUTTONS of them and nothing in between. The order of its members is therefore the
// order in the file.
const ButtonState* button_at(const GameInput* input, uint32_t i) {
    return reinterpret_cast<const ButtonState*>(input) + i;
}

ButtonState* button_at(GameInput* input, uint32_t i) {
    return reinterpret_cast<ButtonState*>(input) + i;
}

// Lowest byte first: 21 goes out as 21, 0, 0, 0.
void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t get_u32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void encode_frame(std::vector<uint8_t>* out, double dt, const GameInput* input) {
    uint64_t bits;
    // Copies the bit pattern instead of converting the number, so a replay gets exactly the same
    // dt, down to the last bit.
    memcpy(&bits, &dt, sizeof bits);
    put_u32(out, static_cast<uint32_t>(bits));
    put_u32(out, static_cast<uint32_t>(bits >> 32));
    // Five bytes a button, 21 * 5 = 105, and the 8 of dt make the 113 that parse_recording divides
    // by.
    for (uint32_t i = 0; i < RECORDING_BUTTONS; ++i) {
        const ButtonState* b = button_at(input, i);
        out->push_back(b->ended_down ? 1 : 0);
        put_u32(out, static_cast<uint32_t>(b->half_transitions));
    }
}

void encode_header(std::vector<uint8_t>* out) {
    // The magic array has no terminating zero, so its length is given explicitly.
    out->insert(out->end(), RECORDING_MAGIC, RECORDING_MAGIC + 4);
    put_u32(out, RECORDING_VERSION);
    put_u32(out, RECORDING_BUTTONS);
}

}  // namespace

bool write_recording_header(FILE* file) {
    std::vector<uint8_t> bytes;
    encode_header(&bytes);
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && fflush(file) == 0;
}

bool write_recording_frame(FILE* file, double dt, const GameInput* input) {
    std::vector<uint8_t> bytes;
    bytes.reserve(RECORDING_FRAME_BYTES);
    encode_frame(&bytes, dt, input);
    // fwrite may only fill the stream's buffer, so a full disk may not show until the flush; both
    // must succeed.
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && fflush(file) == 0;
}

std::vector<uint8_t> encode_recording(const std::vector<InputRecordingFrame>& frames) {
    std::vector<uint8_t> bytes;
    bytes.reserve(RECORDING_HEADER_BYTES + frames.size() * RECORDING_FRAME_BYTES);
    encode_header(&bytes);
    for (const InputRecordingFrame& f : frames) encode_frame(&bytes, f.dt, &f.input);
    return bytes;
}

bool parse_recording(const uint8_t* bytes, size_t size, std::vector<InputRecordingFrame>* frames, char* error,
                     size_t error_size) {
    frames->clear();
    // The size is tested first, so memcmp never reads past a short or empty input.
    if (size < RECORDING_HEADER_BYTES || memcmp(bytes, RECORDING_MAGIC, 4) != 0) {
        snprintf(error, error_size, "not an input recording (no QREC header)");
        return false;
    }
    uint32_t version = get_u32(bytes + 4);
    uint32_t buttons = get_u32(bytes + 8);
    if (version != RECORDING_VERSION || buttons != RECORDING_BUTTONS) {
        snprintf(error, error_size, "unsupported recording: version %u with %u buttons", version, buttons);
        return false;
    }
    size_t body = size - RECORDING_HEADER_BYTES;
    // A file of 130 bytes has a body of 118, one record and 5 stray bytes, and is refused. A
    // header alone passes and gives zero frames.
    if (body % RECORDING_FRAME_BYTES != 0) {
        snprintf(error, error_size, "recording ends inside a frame record (%zu stray bytes)",
                 body % RECORDING_FRAME_BYTES);
        return false;
    }
    size_t count = body / RECORDING_FRAME_BYTES;
    frames->resize(count);
    const uint8_t* p = bytes + RECORDING_HEADER_BYTES;
    for (size_t f = 0; f < count; ++f) {
        InputRecordingFrame* frame = &(*frames)[f];
        memset(frame, 0, sizeof *frame);
        // The high half is widened to 64 bits first, since shifting a 32-bit value by 32 is
        // undefined.
        uint64_t bits = static_cast<uint64_t>(get_u32(p)) | static_cast<uint64_t>(get_u32(p + 4)) << 32;
        memcpy(&frame->dt, &bits, sizeof bits);
        p += 8;
        for (uint32_t i = 0; i < RECORDING_BUTTONS; ++i) {
            // Only the two values encode_frame writes are accepted. The frames already decoded are
            // dropped, so the caller never gets part of a recording.
            if (p[0] > 1) {
                snprintf(error, error_size, "frame %zu, button %u: ended_down is %u, not 0 or 1", f, i, p[0]);
                frames->clear();
                return false;
            }
            ButtonState* b = button_at(&frame->input, i);
            b->ended_down = p[0] == 1;
            // The cast undoes the one in encode_frame, so a negative count survives the round
            // trip.
            b->half_transitions = static_cast<int32_t>(get_u32(p + 1));
            // After 21 buttons p has moved 8 + 105 bytes, to the start of the next record.
            p += 5;
        }
    }
    return true;
}

bool read_recording(const char* path, std::vector<InputRecordingFrame>* frames, char* error,
                    size_t error_size) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        snprintf(error, error_size, "cannot open '%s'", path);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 at the end of the file and on an error alike. Only ferror tells them apart,
    // and it must be asked before the stream is closed.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        snprintf(error, error_size, "cannot read '%s'", path);
        return false;
    }
    return parse_recording(bytes.data(), bytes.size(), frames, error, error_size);
}
