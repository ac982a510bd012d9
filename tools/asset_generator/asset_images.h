// The five pictures the game loads, each drawn from scratch by its own file.
// The sizes suit how large the game shows them, so the renderer's linear
// filtering (no mipmaps) neither blurs nor shimmers much.
#pragma once

#include "image_canvas.h"

// data/planet.png: the title backdrop, a lit planet in dark space.
Canvas draw_planet_image();
// data/tile_01.png: a stone block; also the player and the anchor.
Canvas draw_tile_image();
// data/heart.png: a glossy red heart on a transparent background.
Canvas draw_heart_image();
// data/heart_container.png: the empty heart slot of the hearts row.
Canvas draw_heart_container_image();
// data/walker.png: the walker creature, standing on the picture's bottom edge.
Canvas draw_walker_image();
