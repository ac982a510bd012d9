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

// The walker and the wall tile as colours at a point of their own pictures
// (96 x 96 and 64 x 64 pixels), for pictures that show them again.
Rgba shade_walker(float x, float y);
Rgba shade_tile(float x, float y);

// The application icon, 256 pixels square: the walker with the anchor on its
// tether over a night sky. Smaller icons are this one shrunk by whole
// factors (shrink_canvas), the same picture more finely sampled.
Canvas draw_icon_image();

// The web app's icons, WEB_ICON_MASTER pixels square for shrinking to 512
// and 192: the application icon as it is, and a maskable one, opaque, whose
// whole badge lies inside the central circle of 80 % of the side (the part
// every launcher's mask keeps) on MASKABLE_BACKGROUND, the night sky's
// darkest colour (#0c0a1e, the web app's theme colour).
constexpr int WEB_ICON_MASTER = 1536;
constexpr Rgba MASKABLE_BACKGROUND = {12.0f / 255.0f, 10.0f / 255.0f, 30.0f / 255.0f, 1.0f};
Canvas draw_web_icon_master();
Canvas draw_maskable_icon_master();
