// The stroke font: which strokes a character lights, where they land, and
// what the text routine does with case, spaces and bytes it has no glyph for.
#include "game/draw/stroke_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "headless/stand_in_services.h"

namespace {

struct Stroke {
    float x0, y0, x1, y1;
};

std::vector<DrawCommand> record_text(const char* text, float x, float y, float w, float h) {
    PlatformServices services = stand_in_services_reset();
    draw_text(&services, text, x, y, w, h, 0.1f, 0.2f, 0.3f, 0.4f, 0.01f);
    return captured_calls().commands;
}

bool same_bytes(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(DrawCommand)) == 0);
}

TEST(StrokeFont, TextWithoutGlyphsSubmitsNothing) {
    for (const char* text : {"", "   ", "\x80\xC3\xA9\xFF", "#?!"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(record_text(text, 0.0f, 0.0f, 0.1f, 0.1f).empty());
    }
    for (int c = 128; c < 256; ++c) EXPECT_EQ(0, glyph_masks[c]) << c;
}

TEST(StrokeFont, UpperCaseIsFoldedBeforeLookup) {
    const auto upper = record_text("THE QUICK BROWN FOX JUMPS OVER A LAZY DOG", -0.9f, 0.1f, 0.02f, 0.03f);
    const auto lower = record_text("the quick brown fox jumps over a lazy dog", -0.9f, 0.1f, 0.02f, 0.03f);
    EXPECT_FALSE(upper.empty());
    EXPECT_TRUE(same_bytes(upper, lower));
}

TEST(StrokeFont, DigitsAndLettersThatShareAShapeDrawAlike) {
    for (const char* pair : {"0o", "1i", "5s"}) {
        SCOPED_TRACE(pair);
        const char a[2] = {pair[0], 0};
        const char b[2] = {pair[1], 0};
        const auto first = record_text(a, 0.2f, -0.1f, 0.05f, 0.05f);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(same_bytes(first, record_text(b, 0.2f, -0.1f, 0.05f, 0.05f)));
    }
}

// With w = 2 and h = 0.8 the grid points land on whole numbers, so the
// strokes read back as grid columns and rows.
TEST(StrokeFont, EveryStrokeOfTheFullMaskInBitOrder) {
    PlatformServices services = stand_in_services_reset();
    draw_glyph(&services, 0.0f, 0.0f, 2.0f, 0.8f, 0x0FFF, 0.1f, 0.2f, 0.3f, 0.4f, 0.05f);
    const Stroke expected[12] = {
        {0, 2, 2, 2}, {0, 2, 0, 1}, {2, 2, 2, 1}, {0, 1, 1, 1}, {1, 1, 2, 1}, {0, 1, 0, 0},
        {2, 1, 2, 0}, {0, 0, 2, 0}, {0, 2, 1, 1}, {2, 2, 1, 1}, {0, 0, 1, 1}, {2, 0, 1, 1},
    };
    const auto& got = captured_calls().commands;
    ASSERT_EQ(12u, got.size());
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(DrawCommandKind_Capsule, got[i].kind);
        EXPECT_FLOAT_EQ(expected[i].x0, got[i].capsule.x0);
        EXPECT_FLOAT_EQ(expected[i].y0, got[i].capsule.y0);
        EXPECT_FLOAT_EQ(expected[i].x1, got[i].capsule.x1);
        EXPECT_FLOAT_EQ(expected[i].y1, got[i].capsule.y1);
        EXPECT_EQ(0.05f, got[i].capsule.radius);
        EXPECT_EQ(0.1f, got[i].capsule.color.r);
        EXPECT_EQ(0.2f, got[i].capsule.color.g);
        EXPECT_EQ(0.3f, got[i].capsule.color.b);
        EXPECT_EQ(0.4f, got[i].capsule.color.a);
    }

    capture_clear();
    draw_glyph(&services, 0.0f, 0.0f, 2.0f, 0.8f, 0, 1, 1, 1, 1, 0.05f);
    EXPECT_TRUE(captured_calls().commands.empty());
}

TEST(StrokeFont, PenAdvancesOneAndAHalfCellWidths) {
    // "1" lights the right side only; "t" starts with the upper left side.
    const auto got = record_text("t1", -0.5f, 0.0f, 0.1f, 0.1f);
    ASSERT_EQ(6u, got.size());  // t: 4 strokes, 1: 2 strokes
    EXPECT_NEAR(-0.5f, got[0].capsule.x0, 1e-6f);
    EXPECT_NEAR(0.25f, got[0].capsule.y0, 1e-6f);
    // Second cell starts at -0.35; the 1's strokes lie on its right edge.
    EXPECT_NEAR(-0.35f + 0.1f, got[4].capsule.x0, 1e-6f);

    const auto top = record_text("7 7", -0.5f, 0.0f, 0.1f, 0.1f);
    ASSERT_EQ(8u, top.size());
    // Top bar of the first cell.
    EXPECT_NEAR(-0.5f, top[0].capsule.x0, 1e-6f);
    EXPECT_NEAR(0.25f, top[0].capsule.y0, 1e-6f);
    EXPECT_NEAR(-0.4f, top[0].capsule.x1, 1e-6f);
    EXPECT_NEAR(0.25f, top[0].capsule.y1, 1e-6f);
    // The space still advances: the third cell starts at -0.5 + 2 * 0.15.
    EXPECT_NEAR(-0.2f, top[4].capsule.x0, 1e-6f);
}

TEST(StrokeFont, EightLiesOnTheGridPoints) {
    const auto got = record_text("8", 0.0f, 0.0f, 0.3f, 0.3f);
    ASSERT_EQ(8u, got.size());
    const auto on_grid = [](float v, std::initializer_list<float> points) {
        for (float p : points)
            if (std::abs(v - p) < 1e-6f) return true;
        return false;
    };
    for (const DrawCommand& c : got) {
        EXPECT_TRUE(on_grid(c.capsule.x0, {0.0f, 0.15f, 0.3f})) << c.capsule.x0;
        EXPECT_TRUE(on_grid(c.capsule.x1, {0.0f, 0.15f, 0.3f})) << c.capsule.x1;
        EXPECT_TRUE(on_grid(c.capsule.y0, {0.0f, 0.375f, 0.75f})) << c.capsule.y0;
        EXPECT_TRUE(on_grid(c.capsule.y1, {0.0f, 0.375f, 0.75f})) << c.capsule.y1;
    }
    // The closed loop with its middle bar: both rows 0 and 2 have a bar.
    EXPECT_NEAR(0.75f, got[0].capsule.y0, 1e-6f);
    EXPECT_NEAR(0.0f, got[7].capsule.y0, 1e-6f);
}

}  // namespace
