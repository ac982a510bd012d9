// The drawing area: the largest centred 16:9 rectangle of the window.
#include <GL/glew.h>

#include "tests/renderer/renderer_fixture.h"

struct ViewportCase {
    int32_t width, height;
    GLint x, y, w, h;
};

TEST_F(RendererTest, ViewportIsTheLargestCentred16By9Area) {
    const ViewportCase cases[] = {
        {1280, 720, 0, 0, 1280, 720},     {1920, 1080, 0, 0, 1920, 1080},
        {1000, 1000, 0, 219, 1000, 562},  {800, 600, 0, 75, 800, 450},
        {2560, 1080, 320, 0, 1920, 1080}, {1366, 768, 0, 0, 1365, 768},  // the rightmost column stays outside
    };
    testing::internal::CaptureStdout();
    for (const ViewportCase& c : cases) {
        renderer_init(block, c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], c.x) << c.width << " x " << c.height;
        EXPECT_EQ(viewport[1], c.y) << c.width << " x " << c.height;
        EXPECT_EQ(viewport[2], c.w) << c.width << " x " << c.height;
        EXPECT_EQ(viewport[3], c.h) << c.width << " x " << c.height;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no GL error on any size";
}

TEST_F(RendererTest, ZeroHeightGivesAnEmptyViewportWithoutFailure) {
    for (int32_t width : {1280, 0}) {
        testing::internal::CaptureStdout();
        renderer_init(block, width, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "width " << width;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 0) << "width " << width;
        EXPECT_EQ(viewport[3], 0) << "width " << width;
    }
    // Drawing into the empty area is harmless, and the next size is honoured.
    testing::internal::CaptureStdout();
    submit(capsule_command(0.0f, 0.0f, 0.5f, 0.0f, 0.05f, DrawColor{1, 1, 1, 1}));
    renderer_init(block, 1280, 720);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
}

// Geometry stays inside the drawing area; Clear reaches the bars around it
// and leaves pending quads pending.
class LetterboxTest : public RendererTest {
   protected:
    void SetUp() override { open(1000, 1000); }
};

TEST_F(LetterboxTest, ClearReachesTheBarsAndDoesNotDrawPendingQuads) {
    TestImage white = make_image(1, 1, {255, 255, 255, 255});
    submit(upload_command(&white.image, 0));
    submit(clear_command(0, 0, 0, 1));
    submit(quad_command(-1.0f, -0.5625f, 1.0f, 0.5625f, 0));
    submit(clear_command(0, 0, 1, 1));

    // Pending quad not drawn, and the clear covers the bars (rows below 219
    // and from 781 up) as well as the area.
    EXPECT_TRUE(is_rgb(read_pixel(500, 100), 0, 0, 255));
    EXPECT_TRUE(is_rgb(read_pixel(500, 500), 0, 0, 255));
    EXPECT_TRUE(is_rgb(read_pixel(500, 900), 0, 0, 255));

    submit(flush_command());
    EXPECT_TRUE(is_rgb(read_pixel(500, 500), 255, 255, 255)) << "the quad lands after the clear";
    EXPECT_TRUE(is_rgb(read_pixel(500, 219), 255, 255, 255));
    EXPECT_TRUE(is_rgb(read_pixel(500, 218), 0, 0, 255)) << "geometry is clipped to the area";
    EXPECT_TRUE(is_rgb(read_pixel(500, 780), 255, 255, 255));
    EXPECT_TRUE(is_rgb(read_pixel(500, 781), 0, 0, 255));
}
