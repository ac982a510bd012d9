// The builders must hand the renderer records with nothing but the named
// fields set: the stream is compared byte for byte, padding included.
#include "game/draw/draw_builders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "headless/stand_in_services.h"

namespace {

// Clears the whole record with memset, because initialising its members need not zero the padding
// or the payload bytes that a kind leaves unused. The kind is set afterwards, since the memset
// would wipe it.
DrawCommand zeroed(DrawCommandKind kind) {
    DrawCommand cmd;
    std::memset(static_cast<void*>(&cmd), 0, sizeof cmd);
    cmd.kind = kind;
    return cmd;
}

// Compares raw bytes, so 0.0f and -0.0f count as different and stray padding fails; the expected
// record therefore has to start from zeroed().
void expect_same_bytes(const DrawCommand& expected, const DrawCommand& actual) {
    EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof(DrawCommand)));
}

TEST(DrawBuilders, EachBuilderSubmitsOneRecordWithOnlyItsFieldsSet) {
    PlatformServices services = stand_in_services_reset();
    const LoadedImage image{2, 2, nullptr};
    // Eight distinct values, so a swapped or repeated corner coordinate changes the bytes.
    const float corners[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    // A textured quad fills the whole payload; every later record must still
    // come out with its unnamed bytes zero.
    draw_textured_quad(&services, 7, corners, 9.5f);
    draw_capsule(&services, 0.1f, 0.2f, 0.3f, 0.4f, 0.05f, 0.5f, 0.6f, 0.7f, 0.8f);
    draw_clear(&services, 0.25f, 0.5f, 0.75f, 1.0f);
    upload_image(&services, &image, 3);
    draw_flush(&services);

    DrawCommand quad = zeroed(DrawCommandKind_TexturedQuad);
    for (int i = 0; i < 8; ++i) quad.textured_quad.corners[i] = corners[i];
    quad.textured_quad.slot = 7;
    quad.textured_quad.time = 9.5f;
    DrawCommand capsule = zeroed(DrawCommandKind_Capsule);
    capsule.capsule = DrawCapsulePayload{0.1f, 0.2f, 0.3f, 0.4f, 0.05f, {0.5f, 0.6f, 0.7f, 0.8f}};
    DrawCommand clear = zeroed(DrawCommandKind_Clear);
    clear.clear.color = DrawColor{0.25f, 0.5f, 0.75f, 1.0f};
    DrawCommand upload = zeroed(DrawCommandKind_UploadImage);
    // The record is matched by address: the upload must point at the caller's image itself, not at
    // a copy. The null pixels are never compared.
    upload.upload_image.image = &image;
    upload.upload_image.slot = 3;
    const DrawCommand flush = zeroed(DrawCommandKind_Flush);

    const std::vector<DrawCommand>& got = captured_calls().commands;
    // Stops the test on a wrong count, before got[0] to got[4] are indexed.
    ASSERT_EQ(5u, got.size());
    expect_same_bytes(quad, got[0]);
    expect_same_bytes(capsule, got[1]);
    expect_same_bytes(clear, got[2]);
    expect_same_bytes(upload, got[3]);
    expect_same_bytes(flush, got[4]);
}

TEST(DrawBuilders, TexturedRectGivesCornersCounterClockwiseFromBottomLeft) {
    PlatformServices services = stand_in_services_reset();
    draw_textured_rect(&services, 1, 0.0f, 0.0f, 0.5f, 0.25f, 2.0f);

    DrawCommand expected = zeroed(DrawCommandKind_TexturedQuad);
    // Corner pairs for the origin (0, 0) and extents 0.5 and 0.25: (0, 0), (0.5, 0), (0.5, 0.25),
    // (0, 0.25). The unequal extents make swapped axes show up.
    const float corners[8] = {0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.25f, 0.0f, 0.25f};
    for (int i = 0; i < 8; ++i) expected.textured_quad.corners[i] = corners[i];
    expected.textured_quad.slot = 1;
    expected.textured_quad.time = 2.0f;

    ASSERT_EQ(1u, captured_calls().commands.size());
    expect_same_bytes(expected, captured_calls().commands[0]);
}

}  // namespace
