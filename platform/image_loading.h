// Service slot 2: PNG files decoded to RGBA8, with a drawn fallback image.
#pragma once

#include "platform/game_platform.h"

// Never fails for the caller: on any failure the reason goes to standard
// error and the 64 x 64 fallback image comes back.
LoadedImage load_image(const char* path);
LoadedImage make_fallback_image();
