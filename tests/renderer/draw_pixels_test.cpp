// What each kind of draw command puts in the framebuffer, read back pixel by
// pixel from a real OpenGL context.
#include <GL/glew.h>

#include "tests/renderer/renderer_fixture.h"

static const DrawColor WHITE = {1, 1, 1, 1};

TEST_F(RendererTest, TexturedQuadShowsItsImageUpright) {
    // Top row red, blue; bottom row green, white.
    TestImage image = make_image(2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255});
    submit(upload_command(&image.image, 4));
    submit(clear_command(0, 0, 0, 1));
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 4));
    submit(flush_command());

    // The quadrant centres sample the texel centres exactly.
    EXPECT_TRUE(is_rgb(pixel_at(-0.25f, 0.125f), 255, 0, 0)) << "top left";
    EXPECT_TRUE(is_rgb(pixel_at(0.25f, 0.125f), 0, 0, 255)) << "top right";
    EXPECT_TRUE(is_rgb(pixel_at(-0.25f, -0.125f), 0, 255, 0)) << "bottom left";
    EXPECT_TRUE(is_rgb(pixel_at(0.25f, -0.125f), 255, 255, 255)) << "bottom right";
    EXPECT_TRUE(is_rgb(pixel_at(-0.6f, 0.0f), 0, 0, 0)) << "nothing outside the quad";
}

TEST_F(RendererTest, QuadOfANeverFilledSlotIsOpaqueBlack) {
    submit(clear_command(1, 1, 1, 1));
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 9));
    submit(flush_command());
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 0, 0, 0));
    EXPECT_TRUE(is_rgb(pixel_at(0.7f, 0.0f), 255, 255, 255));
}

TEST_F(RendererTest, HalfTransparentTexelIsPremultipliedOverWhatWasThere) {
    TestImage image = make_image(1, 1, {255, 0, 0, 128});
    submit(upload_command(&image.image, 0));
    submit(clear_command(0, 0, 1, 1));
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    submit(flush_command());
    // 255 * 128/255 red over 255 * (1 - 128/255) blue.
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 128, 0, 127));
}

// A white capsule from (0, 0) to (0.5, 0) with radius 0.05: 32 pixels of
// half-thickness at 640 pixels per unit.
class CapsuleTest : public RendererTest {
   protected:
    void draw_capsule() {
        submit(clear_command(0, 0, 0, 1));
        submit(capsule_command(0.0f, 0.0f, 0.5f, 0.0f, 0.05f, WHITE));
    }
};

TEST_F(CapsuleTest, FullOnTheCentreLineFadingToTheEdge) {
    draw_capsule();
    // Pixel row 359 has its centre just below y 0; coverage 1.5 clamps to 1.
    for (float x : {0.0f, 0.25f, 0.5f}) {
        EXPECT_TRUE(is_rgb(read_pixel(pixel_x(x), 359), 255, 255, 255)) << "x " << x;
    }
    // 20.5 pixels from the centre: 3 * (0.5 - 20.5 / 64) = 0.539 of full.
    Rgba8 fading = read_pixel(pixel_x(0.25f), 359 + 21);
    EXPECT_TRUE(is_rgb(fading, 137, 137, 137));
    // Symmetric below the line, and nothing beyond half a thickness.
    EXPECT_TRUE(is_rgb(read_pixel(pixel_x(0.25f), 359 - 20), 137, 137, 137));
    EXPECT_TRUE(is_rgb(read_pixel(pixel_x(0.25f), 359 + 33), 0, 0, 0));
    EXPECT_TRUE(is_rgb(read_pixel(pixel_x(0.25f), 359 - 33), 0, 0, 0));
}

TEST_F(CapsuleTest, EndsInRoundCapsAndNothingBeyondTheRadius) {
    draw_capsule();
    // The caps are centred on the end points and reach one radius past them.
    EXPECT_TRUE(is_rgb(pixel_at(-0.01f, 0.0f), 255, 255, 255));
    EXPECT_TRUE(is_rgb(pixel_at(0.51f, 0.0f), 255, 255, 255));
    EXPECT_GT(pixel_at(0.54f, 0.0f).r, 0);
    // A square end would cover these corners of the quad; a round cap does not.
    EXPECT_TRUE(is_rgb(pixel_at(0.54f, 0.035f), 0, 0, 0));
    EXPECT_TRUE(is_rgb(pixel_at(-0.04f, -0.035f), 0, 0, 0));

    // Nothing at all right of x 0.55 or left of x -0.05.
    std::vector<Rgba8> right = read_pixels(pixel_x(0.55f) + 1, pixel_y(-0.1f), 100, 128);
    std::vector<Rgba8> left = read_pixels(pixel_x(-0.05f) - 101, pixel_y(-0.1f), 100, 128);
    int lit = 0;
    for (Rgba8 p : right) lit += p.r > 0;
    for (Rgba8 p : left) lit += p.r > 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(CapsuleTest, SetsTheLengthInThicknessUnits) {
    draw_capsule();
    GLuint program = state->programs[CapsuleProgram].program;
    GLfloat u_length = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "u_length"), &u_length);
    EXPECT_EQ(u_length, 6.0f);
}

TEST_F(CapsuleTest, CoincidentEndPointsDrawNothing) {
    submit(clear_command(0, 0, 0, 1));
    testing::internal::CaptureStdout();
    submit(capsule_command(0.2f, 0.1f, 0.2f, 0.1f, 0.05f, WHITE));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    int lit = 0;
    for (Rgba8 p : read_pixels(pixel_x(0.1f), pixel_y(0.0f), 128, 128)) lit += p.r > 0;
    EXPECT_EQ(lit, 0);
}

// Counts lit pixels in a one-pixel-wide row or column band of the window.
static int lit_in_row(int32_t py, int32_t from_px, int32_t to_px) {
    int lit = 0;
    for (Rgba8 p : read_pixels(from_px, py, to_px - from_px, 1)) lit += p.g > 0;
    return lit;
}
static int lit_in_column(int32_t px, int32_t from_py, int32_t to_py) {
    int lit = 0;
    for (Rgba8 p : read_pixels(px, from_py, 1, to_py - from_py)) lit += p.g > 0;
    return lit;
}

TEST_F(RendererTest, LinesDrawPairsAndLineStripsJoinEveryVertex) {
    // A horizontal run along pixel row 400 from column 320 to 960, then a
    // third vertex down at (960, 200): Lines ignores it, LineStrip goes there.
    const float vertices[] = {renderer_x(320), renderer_y(400), renderer_x(960),
                              renderer_y(400), renderer_x(960), renderer_y(200)};
    const DrawColor green = {0, 1, 0, 1};

    testing::internal::CaptureStdout();
    submit(clear_command(0, 0, 0, 1));
    submit(lines_command(DrawCommandKind_Lines, green, 3, vertices));
    EXPECT_GE(lit_in_row(400, 330, 950), 615);
    EXPECT_EQ(lit_in_column(960, 210, 390), 0) << "odd last vertex ignored";
    EXPECT_TRUE(is_rgb(read_pixel(640, 400), 0, 255, 0));

    submit(clear_command(0, 0, 0, 1));
    submit(lines_command(DrawCommandKind_LineStrip, green, 3, vertices));
    EXPECT_GE(lit_in_row(400, 330, 950), 615);
    EXPECT_GE(lit_in_column(960, 210, 390), 175);

    // A strip of one vertex draws nothing.
    submit(clear_command(0, 0, 0, 1));
    submit(lines_command(DrawCommandKind_LineStrip, green, 1, vertices));
    EXPECT_EQ(lit_in_row(400, 0, 1280), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no GL error";
}

// One frame with every kind of command; the image is uploaded beforehand.
static void draw_every_kind(const float* line_vertices) {
    submit(clear_command(0.1f, 0.2f, 0.3f, 1));
    submit(quad_command(-0.9f, -0.5f, -0.3f, 0.1f, 2));
    submit(capsule_command(-0.2f, -0.3f, 0.4f, 0.2f, 0.04f, DrawColor{0.5f, 0.25f, 0, 0.5f}));
    submit(quad_command(0.5f, -0.5f, 0.9f, -0.1f, 2));
    submit(lines_command(DrawCommandKind_Lines, DrawColor{1, 1, 0, 1}, 4, line_vertices));
    submit(lines_command(DrawCommandKind_LineStrip, DrawColor{0, 1, 1, 1}, 4, line_vertices));
    submit(quad_command(0.2f, 0.3f, 0.6f, 0.5f, 5));  // never filled: black
    submit(flush_command());
}

TEST_F(RendererTest, AfterAResizeTexturesKeepTheirImagesAndEveryKindDrawsAsBefore) {
    TestImage image = make_image(2, 1, {255, 128, 0, 255, 40, 80, 200, 160});
    const float line_vertices[] = {-0.8f, 0.4f, 0.8f, 0.45f, 0.1f, -0.4f, -0.7f, -0.2f};
    submit(upload_command(&image.image, 2));
    draw_every_kind(line_vertices);
    std::vector<Rgba8> before = whole_window();

    testing::internal::CaptureStdout();
    renderer_init(block, 1280, 720);
    draw_every_kind(line_vertices);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::vector<Rgba8> after = whole_window();

    int differing = 0;
    for (size_t i = 0; i < before.size(); i++) {
        differing += memcmp(&before[i], &after[i], sizeof(Rgba8)) != 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(is_rgb(pixel_at(-0.75f, -0.2f), 255, 128, 0)) << "the image's left texel";
}

TEST_F(RendererTest, UnknownKindAndEmptyDrawChangeNothing) {
    TestImage image = make_image(1, 1, {10, 200, 30, 255});
    submit(upload_command(&image.image, 1));
    submit(clear_command(0, 0, 0, 1));
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 1));  // left pending
    std::vector<uint8_t> state_before((uint8_t*)block, (uint8_t*)block + sizeof(RendererState));
    std::vector<Rgba8> pixels_before = whole_window();

    DrawCommand unknown = clear_command(1, 0, 0, 1);
    unknown.kind = (DrawCommandKind)7;
    submit(unknown);
    unknown.kind = (DrawCommandKind)255;
    submit(unknown);
    DrawCommand red = clear_command(1, 0, 0, 1);
    renderer_draw(&red, 0);
    renderer_draw(&red, -1);

    std::vector<uint8_t> state_after((uint8_t*)block, (uint8_t*)block + sizeof(RendererState));
    EXPECT_TRUE(state_before == state_after);
    std::vector<Rgba8> pixels_after = whole_window();
    EXPECT_EQ(memcmp(pixels_before.data(), pixels_after.data(), pixels_before.size() * sizeof(Rgba8)), 0);
}
