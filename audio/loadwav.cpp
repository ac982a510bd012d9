// The WAV loader and the load_sound service; see loadwav.h.
#include "audio/loadwav.h"

// The null-stream assertion guards a programming error, not a data error; it
// stays on in every build type rather than turning into a null dereference.
#undef NDEBUG
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "audio/data_file_open.h"

namespace {

using SignedSize = std::make_signed<size_t>::type;

const char* errno_text() {
    return errno == 0 ? "None" : strerror(errno);
}

}  // namespace

// One format per message, the source line of the check in it, errno cleared.
#define WAV_ERROR(format, ...)                                                                           \
    do {                                                                                                 \
        fprintf(messages, "\033[0;31mERR:\033[0m (%s:%d: errno: %s) " format "\n\n", __FILE__, __LINE__, \
                errno_text(), ##__VA_ARGS__);                                                            \
        errno = 0;                                                                                       \
    } while (0)

WavHeader* load_wav(FILE* file) {
    return load_wav_telling(file, stdout);
}

WavHeader* load_wav_telling(FILE* file, FILE* messages) {
    assert(file != NULL);
    // Whatever failed before this call is not the loader's to report.
    errno = 0;

    // A stream without a descriptor is one of memory, made by the caller.
    struct stat info;
    int fd = fileno(file);
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        WAV_ERROR("Not a regular file!");
        return nullptr;
    }
    errno = 0;

    long start = ftell(file);
    long end = -1;
    if (start >= 0 && fseek(file, 0, SEEK_END) == 0) end = ftell(file);
    if (end < 0 || fseek(file, start, SEEK_SET) != 0) {
        WAV_ERROR("Could not measure the size of the file!");
        return nullptr;
    }
    size_t file_size = static_cast<size_t>(end);

    if (file_size > MAX_WAV_FILE_BYTES) {
        WAV_ERROR("File of '%zu' bytes is larger than the '%zu' bytes a sound may have!", file_size,
                  MAX_WAV_FILE_BYTES);
        return nullptr;
    }
    if (file_size < 44) {
        WAV_ERROR("File is too small to contain a valid WAVE header!");
        return nullptr;
    }

    WavHeader* header = static_cast<WavHeader*>(malloc(file_size));
    if (!header) {
        WAV_ERROR("Could not allocate '%zu' bytes for the file!", file_size);
        return nullptr;
    }
    size_t got = fread(header, 1, file_size, file);
    if (got != file_size) {
        WAV_ERROR("Read '%zu' bytes where '%zu' were expected!", got, file_size);
        free(header);
        return nullptr;
    }

    // Sizes compare with 32-bit wrap-around, as the header's fields do.
    uint32_t size32 = static_cast<uint32_t>(file_size);
    if (memcmp(header->chunk_id, "RIFF", 4) != 0) {
        WAV_ERROR("Invalid chunk descriptor '%.4s' where 'RIFF' was expected!", header->chunk_id);
    } else if (static_cast<uint32_t>(header->chunk_size + 8u) != size32) {
        WAV_ERROR("Invalid chunk_size '%d' where '%zd' was expected!",
                  static_cast<int32_t>(header->chunk_size), static_cast<SignedSize>(file_size - 8));
    } else if (memcmp(header->format, "WAVE", 4) != 0) {
        WAV_ERROR("Invalid format '%.4s' where 'WAVE' was expected!", header->format);
    } else if (memcmp(header->subchunk1_id, "fmt ", 4) != 0) {
        WAV_ERROR("Invalid subchunk id '%.4s' where 'fmt ' was expected!", header->subchunk1_id);
    } else if (header->subchunk1_size != 16) {
        WAV_ERROR(
            "Invalid subchunk size '%d' where '16' was expected, this file might not contain PCM encoded "
            "data!",
            static_cast<int32_t>(header->subchunk1_size));
    } else if (header->audio_format != 1) {
        WAV_ERROR("Invalid audio format '%d' only '1 (PCM)' is supported!",
                  static_cast<int>(header->audio_format));
    } else if (memcmp(header->subchunk2_id, "data", 4) != 0) {
        WAV_ERROR("Invalid subchunk id '%.4s' where 'data' was expected!", header->subchunk2_id);
    } else if (header->subchunk2_size != static_cast<uint32_t>(size32 - 44u)) {
        WAV_ERROR("Invalid subchunk size '%d' where '%zd' was expected!",
                  static_cast<int32_t>(header->subchunk2_size), static_cast<SignedSize>(file_size - 44));
    } else {
        return header;
    }
    free(header);
    return nullptr;
}

SoundClip read_sound_file(const char* path, FILE* messages) {
    // Opened without blocking, so that a FIFO reaches load_wav's check rather
    // than holding the start-up until someone writes to it.
    int fd = open_data_file(path);
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) close(fd);
    if (file) {
        WavHeader* wav = load_wav_telling(file, messages);
        fclose(file);
        if (wav) {
            int16_t* samples =
                reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(wav) + sizeof(WavHeader));
            return SoundClip{wav->subchunk2_size / 2, samples};
        }
    }
    return SoundClip{0, nullptr};
}

void report_sound_failure(const char* path) {
    fprintf(stderr, "Failed to load audio: '%s'\n", path);
}

SoundClip load_sound(const char* path) {
    SoundClip clip = read_sound_file(path, stdout);
    if (!clip.samples) report_sound_failure(path);
    return clip;
}

void free_sound(SoundClip clip) {
    if (!clip.samples) return;
    free(reinterpret_cast<uint8_t*>(clip.samples) - sizeof(WavHeader));
}
