// The services that return what a reload replaced; see asset_services.h.
#include "platform/asset_services.h"

#include <cstring>

#include "audio/loadwav.h"
#include "audio/mixer.h"
#include "platform/image_loading.h"

namespace {

// Loads images and sounds for the game and gives back, path by path, the load that the new one
// displaces. Both services ask the read-ahead source first, fall back to the loader, then look up
// the path's slot in a fixed table. A displaced image is freed at once, while a displaced clip is
// freed only if the mixer has finished with it and otherwise joins the waiting list. The tables,
// the list and the read-ahead hooks are shared by all calls without a lock.
struct KeptImage {
    char path[ASSET_PATH_BYTES];
    LoadedImage image;
};

struct KeptSound {
    char path[ASSET_PATH_BYTES];
    SoundClip clip;
};

struct AssetServices {
    KeptImage images[ASSET_PATH_LIMIT];
    int image_count;
    KeptSound sounds[ASSET_PATH_LIMIT];
    int sound_count;
    SoundClip waiting[WAITING_SOUND_LIMIT];
    int waiting_count;
};

AssetServices services;
AssetsReadAhead read_ahead;

// The slot of path in a table, a new one if there is room, or -1.
template <typename Kept>
int slot_for(Kept* table, int* count, const char* path) {
    for (int i = 0; i < *count; ++i)
        if (strcmp(table[i].path, path) == 0) return i;
    // The terminator needs a byte too, so 255 characters fit and 256 do not; a refused path leaves
    // the table as it was.
    const size_t length = strlen(path);
    if (*count == ASSET_PATH_LIMIT || length >= ASSET_PATH_BYTES) return -1;
    Kept* kept = &table[*count];
    *kept = Kept{};
    memcpy(kept->path, path, length + 1);
    return (*count)++;
}

// Compacts the list in place: kept never passes i, so no unread entry is overwritten. Of three
// clips with only the middle one playing, that one moves to index 0 and the count becomes 1.
void return_silent_sounds(AssetServices* s) {
    int kept = 0;
    for (int i = 0; i < s->waiting_count; ++i) {
        if (mixer_plays_samples(s->waiting[i].samples)) {
            s->waiting[kept++] = s->waiting[i];
        } else {
            free_sound(s->waiting[i]);
        }
    }
    s->waiting_count = kept;
}

}  // namespace

void serve_read_ahead_assets(AssetsReadAhead source) {
    read_ahead = source;
}

LoadedImage serve_image(const char* path) {
    LoadedImage image;
    if (!read_ahead.take_image || !read_ahead.take_image(path, &image)) image = load_image(path);
    int slot = slot_for(services.images, &services.image_count, path);
    if (slot < 0) return image;
    free_image(services.images[slot].image);
    services.images[slot].image = image;
    return image;
}

SoundClip serve_sound(const char* path) {
    // Sweeping first makes room before this load's own replaced clip may need a place.
    return_silent_sounds(&services);
    SoundClip clip;
    if (!read_ahead.take_sound || !read_ahead.take_sound(path, &clip)) clip = load_sound(path);
    int slot = slot_for(services.sounds, &services.sound_count, path);
    if (slot < 0) return clip;
    SoundClip replaced = services.sounds[slot].clip;
    services.sounds[slot].clip = clip;
    // A path's first load finds an empty clip in its new slot, so there is nothing to give back.
    if (!replaced.samples) return clip;
    if (!mixer_plays_samples(replaced.samples)) {
        free_sound(replaced);
    } else if (services.waiting_count < WAITING_SOUND_LIMIT) {
        services.waiting[services.waiting_count++] = replaced;
    }
    return clip;
}

int waiting_sound_count() {
    return services.waiting_count;
}
