// Reading the start-up files ahead of the first frame; see asset_read_ahead.h.
#include "platform/sdl/asset_read_ahead.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/loadwav.h"
#include "platform/image_loading.h"
#include "platform/sdl/line_buffer.h"

namespace {

struct Ahead {
    const char* path;
    bool is_image;
    bool taken;  // a call has had it
    LoadedImage image;
    const char* image_reason;
    SoundClip clip;
    char* sound_lines;  // what load_wav would have printed on stdout
    size_t sound_lines_size;
};

struct ReadAhead {
    std::thread worker;
    bool joined;
    Ahead files[READ_AHEAD_LIMIT];
    int count;
};

// Made once and never freed, so that no destructor meets a worker that was
// never joined.
ReadAhead* ahead = nullptr;

void read_one(Ahead* file) {
    if (file->is_image) {
        file->image_reason = "";
        file->image = read_image_file(file->path, &file->image_reason);
        return;
    }
    FILE* lines = open_line_buffer(&file->sound_lines, &file->sound_lines_size);
    // Without a place for the lines the read would be silent: leave the file
    // to the call, which prints them itself.
    if (!lines) return;
    file->clip = read_sound_file(file->path, lines);
    fclose(lines);
}

void read_all(ReadAhead* r) {
    for (int i = 0; i < r->count; ++i) read_one(&r->files[i]);
}

// The waiting file of path and kind; null when there is none. The first call
// waits for the worker to finish them all: the game asks for every picture
// before it uploads one, and the sounds are a fraction of a millisecond.
Ahead* take(const char* path, bool is_image) {
    if (!ahead) return nullptr;
    if (!ahead->joined) {
        ahead->worker.join();
        ahead->joined = true;
    }
    for (int i = 0; i < ahead->count; ++i) {
        Ahead* file = &ahead->files[i];
        if (file->taken || file->is_image != is_image || strcmp(file->path, path) != 0) continue;
        file->taken = true;
        return file;
    }
    return nullptr;
}

}  // namespace

void start_asset_read_ahead(const GameStartUpFiles* files) {
    if (ahead) return;
    ahead = new ReadAhead();
    for (int i = 0; i < files->image_count && ahead->count < READ_AHEAD_LIMIT; ++i)
        ahead->files[ahead->count++] = Ahead{files->images[i], true, false, {}, "", {}, nullptr, 0};
    for (int i = 0; i < files->sound_count && ahead->count < READ_AHEAD_LIMIT; ++i)
        ahead->files[ahead->count++] = Ahead{files->sounds[i], false, false, {}, "", {}, nullptr, 0};
    ahead->worker = std::thread(read_all, ahead);
}

bool take_read_ahead_image(const char* path, LoadedImage* image) {
    Ahead* file = take(path, true);
    if (!file) return false;
    *image = file->image.pixels ? file->image : report_image_failure(path, file->image_reason);
    return true;
}

bool take_read_ahead_sound(const char* path, SoundClip* clip) {
    Ahead* file = take(path, false);
    if (!file) return false;
    if (!file->sound_lines) {
        *clip = load_sound(path);
        return true;
    }
    fwrite(file->sound_lines, 1, file->sound_lines_size, stdout);
    free(file->sound_lines);
    file->sound_lines = nullptr;
    *clip = file->clip;
    if (!clip->samples) report_sound_failure(path);
    return true;
}
