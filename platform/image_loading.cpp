// The image service and its fallback picture; see image_loading.h.
#include "platform/image_loading.h"

#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/data_file_open.h"
#include "platform/stb_image_impl.h"

namespace {

// Far above anything the game draws, far below what a forged header can ask
// for: at most 8192 pixels a side and 64 MiB of decoded pixels.
constexpr uint32_t MAX_IMAGE_SIDE = 8192;
constexpr uint64_t MAX_IMAGE_PIXELS = 16ull * 1024 * 1024;
// Even the largest accepted picture as 16-bit RGBA stored without compression
// is 128 MiB; a file twice that holds nothing we could show.
constexpr uint64_t MAX_IMAGE_FILE_BYTES = 256ull * 1024 * 1024;

const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct FileBytes {
    uint8_t* bytes;
    size_t size;
    const char* fault;  // null when the bytes are the whole file
};

// One open, and the checks made on that descriptor, so the file cannot be
// swapped between a look and the read. Non-blocking, so that a FIFO is
// refused rather than waited on.
FileBytes read_regular_file(const char* path) {
    FileBytes file = {nullptr, 0, nullptr};
    int fd = open_data_file(path);
    if (fd < 0) {
        file.fault = "can't fopen";
        return file;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.fault = "not a regular file";
    } else if (static_cast<uint64_t>(info.st_size) > MAX_IMAGE_FILE_BYTES) {
        file.fault = "file too large";
    } else {
        size_t size = static_cast<size_t>(info.st_size);
        file.bytes = static_cast<uint8_t*>(malloc(size > 0 ? size : 1));
        if (!file.bytes) file.fault = "out of memory";
        while (file.bytes && file.size < size) {
            ssize_t got = read(fd, file.bytes + file.size, size - file.size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) file.fault = "read failed";
            if (got <= 0) break;  // a file cut short since: decode what is there
            file.size += static_cast<size_t>(got);
        }
    }
    close(fd);
    if (file.fault) {
        free(file.bytes);
        file.bytes = nullptr;
        file.size = 0;
    }
    return file;
}

bool too_large(uint64_t width, uint64_t height) {
    return width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE || width * height > MAX_IMAGE_PIXELS;
}

uint32_t big_endian_u32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

// Three faults are kept away from the packaged decoder by looking at the
// chunk list first. It grows its buffer to the length an IDAT chunk claims
// before reading the chunk, so a file of a few hundred bytes could make it ask
// for gigabytes; an empty first IDAT chunk makes it copy zero bytes to a null
// buffer (undefined behaviour); and its own size refusal has a text of its
// own. A chunk longer than the whole file is damage anyway, and no encoder
// writes an empty first IDAT. Files that are not PNG are left to the decoder,
// whose reason names them.
const char* chunk_list_fault(const uint8_t* bytes, size_t size) {
    if (size < 8 || memcmp(bytes, PNG_SIGNATURE, 8) != 0) return nullptr;
    bool seen_image_data = false;
    for (size_t at = 8; at + 8 <= size;) {
        uint32_t length = big_endian_u32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (length > size) return "chunk longer than the file";
        if (at == 8 && memcmp(type, "IHDR", 4) == 0 && length >= 8 && at + 16 <= size) {
            if (too_large(big_endian_u32(bytes + at + 8), big_endian_u32(bytes + at + 12)))
                return "image too large";
        }
        if (memcmp(type, "IDAT", 4) == 0) {
            if (!seen_image_data && length == 0) return "empty first IDAT chunk";
            seen_image_data = true;
        }
        at += 12 + static_cast<size_t>(length);
    }
    return nullptr;
}

// True when the last chunk the list reaches runs past the end of the file.
bool ends_inside_a_chunk(const uint8_t* bytes, size_t size) {
    size_t at = 8;
    while (at + 8 <= size) at += 12 + static_cast<size_t>(big_endian_u32(bytes + at));
    return at != size;
}

// Why the decoder failed. Of a file cut short it would name the chunk type it
// read from past the end, zeros printed as an empty or clipped text ("",
// "IDA"), so that case is told first; some failures set no text at all.
const char* decoder_failure(const uint8_t* bytes, size_t size) {
    if (size >= 8 && memcmp(bytes, PNG_SIGNATURE, 8) == 0 && ends_inside_a_chunk(bytes, size))
        return "file cut short";
    const char* reason = stbi_failure_reason();
    bool printable = reason && reason[0];
    for (const char* c = reason; printable && *c; ++c) printable = *c >= ' ' && *c <= '~';
    return printable ? reason : "damaged PNG data";
}

}  // namespace

LoadedImage read_image_file(const char* path, const char** reason) {
    const LoadedImage none = {0, 0, nullptr};
    FileBytes file = read_regular_file(path);
    if (file.fault) {
        *reason = file.fault;
        return none;
    }
    const char* fault = chunk_list_fault(file.bytes, file.size);
    int width = 0;
    int height = 0;
    int channels = 0;
    int length = static_cast<int>(file.size);
    uint8_t* pixels = nullptr;
    clear_image_decoder_reason();
    // The header look only confirms what the chunk walk read; a file that
    // fails it is left to the decode, so that its reason is the decoder's.
    if (!fault && stbi_info_from_memory(file.bytes, length, &width, &height, &channels) &&
        too_large(static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
        fault = "image too large";
    }
    if (!fault) {
        pixels = stbi_load_from_memory(file.bytes, length, &width, &height, &channels, 4);
        if (!pixels) fault = decoder_failure(file.bytes, file.size);
    }
    free(file.bytes);
    if (!pixels) {
        *reason = fault;
        return none;
    }
    return LoadedImage{width, height, pixels};
}

LoadedImage report_image_failure(const char* path, const char* reason) {
    fprintf(stderr, "Failed to load image: '%s'\n", path);
    fprintf(stderr, "   reason: %s\n", reason);
    return make_fallback_image();
}

LoadedImage load_image(const char* path) {
    const char* reason = "";
    LoadedImage image = read_image_file(path, &reason);
    return image.pixels ? image : report_image_failure(path, reason);
}

LoadedImage make_fallback_image() {
    constexpr int SIDE = 64;
    uint8_t* pixels = static_cast<uint8_t*>(malloc(size_t{SIDE} * SIDE * 4));
    if (!pixels) return LoadedImage{0, 0, nullptr};
    for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
            float y = static_cast<float>(r) * 0.015625f;
            float x = static_cast<float>(c) * 0.015625f;
            float k = static_cast<float>(((r ^ c) & 63) * 4);
            float s = static_cast<float>(sqrt(2.0));
            float d_r = static_cast<float>(sqrt(static_cast<double>(x * x + y * y)));
            float d_g = static_cast<float>(sqrt(static_cast<double>((1.0f - x) * (1.0f - x) + y * y)));
            float d_b = static_cast<float>(sqrt(static_cast<double>((1.0f - y) * (1.0f - y) + y * y)));
            uint8_t* p = pixels + (static_cast<size_t>(r) * SIDE + static_cast<size_t>(c)) * 4;
            p[0] = static_cast<uint8_t>(static_cast<int>(d_r * k / s));
            p[1] = static_cast<uint8_t>(static_cast<int>(d_g * k / s));
            p[2] = static_cast<uint8_t>(static_cast<int>(d_b * k / s));
            p[3] = 255;
        }
    }
    return LoadedImage{SIDE, SIDE, pixels};
}

void free_image(LoadedImage image) {
    // stb_image allocates with malloc, as the fallback does.
    free(image.pixels);
}
