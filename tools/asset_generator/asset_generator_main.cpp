// The asset generator: writes the game's five pictures and two sounds into
// the folder named by its one argument (normally data/). The output is the
// same bytes on every run, so the committed files can be checked against it.
// With --icons first it writes the application icon instead, as
// icon_64.png, icon_128.png and icon_256.png (the build's install rules name
// and place them). With --web-icons it writes the browser build's icons:
// icon_192.png and icon_512.png (the application icon), icon_maskable_512.png
// and apple-touch-icon.png (192 pixels, opaque, the maskable picture), and
// loading_backdrop.png, the title's picture at a quarter of its size. With
// --icon-header it writes the 64-pixel icon as a C++ header of RGBA bytes,
// which the build compiles into the game for its window. It does not read
// anything, and it is not part of the game.
#include <cstdio>
#include <string>

#include "asset_images.h"
#include "palette_image.h"
#include "sound_synthesis.h"
#include "wav_writer.h"

struct ImageAsset {
    const char* name;
    Canvas (*draw)();
    bool palette;  // written with 256 colours: a quarter of the bytes, the same look
};

// A little error diffusion: enough that the dark sky's gradients do not
// band, little enough that the rows stay repetitive for the compressor.
constexpr float PALETTE_DITHER = 0.3f;

static bool write_image(const Canvas& canvas, bool palette, const std::string& path) {
    if (!palette) return write_canvas_png(canvas, path.c_str());
    PaletteImage image = quantise_to_palette(canvas_to_straight_rgba8(canvas), canvas.width, canvas.height,
                                             256, PALETTE_DITHER);
    return write_palette_png(image, path.c_str());
}

static int write_icons(const std::string& folder) {
    Canvas icon = draw_icon_image();
    bool ok = true;
    for (int size : {64, 128, 256}) {
        std::string path = folder + "/icon_" + std::to_string(size) + ".png";
        Canvas sized = size == icon.width ? icon : shrink_canvas(icon, icon.width / size);
        if (!write_canvas_png(sized, path.c_str())) {
            std::fprintf(stderr, "asset_generator: cannot write '%s'\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

static int write_web_icons(const std::string& folder) {
    Canvas icon = draw_web_icon_master();
    Canvas maskable = draw_maskable_icon_master();
    struct Sized {
        const char* name;
        const Canvas* master;
        int size;
    };
    const Sized files[] = {{"icon_192.png", &icon, 192},
                           {"icon_512.png", &icon, 512},
                           {"icon_maskable_512.png", &maskable, 512},
                           {"apple-touch-icon.png", &maskable, 192}};
    bool ok = true;
    for (const Sized& file : files) {
        std::string path = folder + "/" + file.name;
        if (!write_image(shrink_canvas(*file.master, WEB_ICON_MASTER / file.size), true, path)) {
            std::fprintf(stderr, "asset_generator: cannot write '%s'\n", path.c_str());
            ok = false;
        }
    }
    // The loading screen's backdrop: the title's picture a quarter the size,
    // a few kilobytes that show the game's sky while the game downloads.
    std::string backdrop = folder + "/loading_backdrop.png";
    if (!write_image(shrink_canvas(draw_planet_image(), 4), true, backdrop)) {
        std::fprintf(stderr, "asset_generator: cannot write '%s'\n", backdrop.c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}

// The same pixels as icon_64.png, as the bytes of an array.
static int write_icon_header(const char* path) {
    Canvas icon = draw_icon_image();
    Canvas sized = shrink_canvas(icon, icon.width / 64);
    std::vector<uint8_t> bytes = canvas_to_straight_rgba8(sized);
    FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "asset_generator: cannot write '%s'\n", path);
        return 1;
    }
    std::fprintf(file, "// Written by tools/asset_generator --icon-header: the 64-pixel application icon.\n");
    std::fprintf(file, "#pragma once\n#include <cstdint>\n");
    std::fprintf(file, "constexpr int WINDOW_ICON_SIDE = %d;\n", sized.width);
    std::fprintf(file, "constexpr uint8_t WINDOW_ICON_RGBA[%zu] = {", bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(file, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    std::fprintf(file, "\n};\n");
    return std::fclose(file) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons") return write_icons(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--web-icons") return write_web_icons(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--icon-header") return write_icon_header(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--icons | --web-icons] OUTPUT_FOLDER | --icon-header FILE\n",
                     argc > 0 ? argv[0] : "asset_generator");
        return 2;
    }
    std::string folder = argv[1];
    const ImageAsset images[] = {{"planet.png", draw_planet_image, true},
                                 {"tile_01.png", draw_tile_image, false},
                                 {"heart.png", draw_heart_image, false},
                                 {"heart_container.png", draw_heart_container_image, false},
                                 {"walker.png", draw_walker_image, false}};
    bool ok = true;
    for (const ImageAsset& image : images) {
        std::string path = folder + "/" + image.name;
        if (!write_image(image.draw(), image.palette, path)) {
            std::fprintf(stderr, "asset_generator: cannot write '%s'\n", path.c_str());
            ok = false;
        }
    }
    struct SoundAsset {
        const char* name;
        std::vector<int16_t> (*synthesize)();
    };
    const SoundAsset sounds[] = {{"jump.wav", synthesize_jump},
                                 {"pickup_heart.wav", synthesize_pickup_chime}};
    for (const SoundAsset& sound : sounds) {
        std::string path = folder + "/" + sound.name;
        if (!write_wav_mono16(path.c_str(), sound.synthesize(), SOUND_SAMPLE_RATE)) {
            std::fprintf(stderr, "asset_generator: cannot write '%s'\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
