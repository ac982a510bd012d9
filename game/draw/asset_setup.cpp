// Loading and uploading the game's assets; see asset_setup.h.
#include "game/draw/asset_setup.h"

#include "game/draw/draw_builders.h"

// Fills the image and sound fields of GameState through the platform's services and sends each
// image to the renderer. The index into ASSET_IMAGE_PATHS happens to equal the texture slot, so a
// reordered path list must be matched here by hand.
void load_assets(GameState* state, PlatformServices* services) {
    // All images first, then all uploads, then the sounds.
    state->image_planet = services->load_image(ASSET_IMAGE_PATHS[0]);
    state->image_tile = services->load_image(ASSET_IMAGE_PATHS[1]);
    state->image_heart = services->load_image(ASSET_IMAGE_PATHS[2]);
    state->image_heart_container = services->load_image(ASSET_IMAGE_PATHS[3]);
    state->image_walker = services->load_image(ASSET_IMAGE_PATHS[4]);

    // The upload command carries the address of the field in state, so the image must be loaded
    // before this.
    upload_image(services, &state->image_planet, TEXTURE_SLOT_PLANET);
    upload_image(services, &state->image_tile, TEXTURE_SLOT_TILE);
    upload_image(services, &state->image_heart, TEXTURE_SLOT_HEART);
    upload_image(services, &state->image_heart_container, TEXTURE_SLOT_HEART_CONTAINER);
    upload_image(services, &state->image_walker, TEXTURE_SLOT_WALKER);

    state->sound_pickup_heart = services->load_sound(ASSET_SOUND_PATHS[0]);
    state->sound_jump = services->load_sound(ASSET_SOUND_PATHS[1]);
}
