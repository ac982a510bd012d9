// The stroke font; see stroke_font.h.
#include "game/draw/stroke_font.h"

#include "game/draw/draw_builders.h"

// Bit i of a mask lights glyph_segments[i]. Slots 12..15 are zero-length
// strokes at the origin that no mask uses.
const GlyphSegment glyph_segments[16] = {
    {0, 2, 2, 2},  // top bar
    {0, 2, 0, 1},  // upper left side
    {2, 2, 2, 1},  // upper right side
    {0, 1, 1, 1},  // left half of the middle bar
    {1, 1, 2, 1},  // right half of the middle bar
    {0, 1, 0, 0},  // lower left side
    {2, 1, 2, 0},  // lower right side
    {0, 0, 2, 0},  // bottom bar
    {0, 2, 1, 1},  // top left corner to the centre
    {2, 2, 1, 1},  // top right corner to the centre
    {0, 0, 1, 1},  // bottom left corner to the centre
    {2, 0, 1, 1},  // bottom right corner to the centre
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
};

// Indexed by the character as an unsigned byte; 0 means nothing to draw.
// Shared shapes: 0 and o, 1 and i, 5 and s.
// clang-format off
const uint16_t glyph_masks[256] = {
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //   0: control codes
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //   8: control codes
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  16: control codes
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  24: control codes
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  32: ! " # $ % & '
    0x0000, 0x0000, 0x0FFF, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  40: ( ) * + , - . /
    0x00E7, 0x0044, 0x00BD, 0x00DD, 0x005E, 0x00DB, 0x00FB, 0x0055,  //  48: 0 1 2 3 4 5 6 7
    0x00FF, 0x00DF, 0x0099, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  56: 8 9 : ; < = > ?
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  64: @ A B C D E F G
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  72: H I J K L M N O
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  80: P Q R S T U V W
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //  88: X Y Z [ backslash ] ^ _
    0x0000, 0x007F, 0x0AAB, 0x00A3, 0x00FC, 0x00AB, 0x002B, 0x00F3,  //  96: ` a b c d e f g
    0x007E, 0x0044, 0x00C4, 0x0A2A, 0x00A2, 0x0366, 0x0966, 0x00E7,  // 104: h i j k l m n o
    0x003F, 0x005F, 0x0A2B, 0x00DB, 0x00AA, 0x00E6, 0x0622, 0x0C66,  // 112: p q r s t u v w
    0x0F00, 0x0700, 0x0681, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 120: x y z { | } ~
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 128: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 136: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 144: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 152: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 160: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 168: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 176: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 184: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 192: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 200: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 208: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 216: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 224: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 232: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 240: no glyphs above 127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 248: no glyphs above 127
};
// clang-format on

void draw_glyph(PlatformServices* services, float x, float y, float w, float h, uint16_t mask, float r,
                float g, float b, float a, float radius) {
    for (int bit = 0; bit < 16; ++bit) {
        if ((mask & (1u << bit)) == 0) continue;
        const GlyphSegment& s = glyph_segments[bit];
        const float x0 = (static_cast<float>(s.col0) * 0.5f) * w + x;
        const float y0 = ((static_cast<float>(s.row0) * 0.5f) * h) * 2.5f + y;
        const float x1 = (static_cast<float>(s.col1) * 0.5f) * w + x;
        const float y1 = ((static_cast<float>(s.row1) * 0.5f) * h) * 2.5f + y;
        draw_capsule(services, x0, y0, x1, y1, radius, r, g, b, a);
    }
}

void draw_text(PlatformServices* services, const char* text, float x, float y, float w, float h, float r,
               float g, float b, float a, float radius) {
    float pen_x = x;
    for (const char* p = text; *p != 0; ++p) {
        uint8_t c = static_cast<uint8_t>(*p);
        if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c + 32);
        draw_glyph(services, pen_x, y, w, h, glyph_masks[c], r, g, b, a, radius);
        // Every byte advances, strokes or not, so a space leaves a 2 w gap.
        pen_x = w * 1.5f + pen_x;
    }
}
