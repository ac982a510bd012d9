// Batching of textured quads, observed at the OpenGL entry points: which draw
// calls, program switches and texture binds each command causes.
#include <GL/glew.h>

#include "tests/renderer/gl_call_log.h"
#include "tests/renderer/renderer_fixture.h"

// Submits draw commands and compares the OpenGL calls they cause, as text and in exact order, with
// the expected sequence; some tests also read pixels back. SetUp fills slots 0 to 2, draws one
// small quad and only then starts the log, so a test begins with an empty batch and known
// bindings. The log grows until it is cleared, so a later comparison repeats the earlier calls.
class BatchingTest : public RendererTest {
   protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the uploads would still run.
        if (HasFatalFailure()) return;
        for (int32_t slot = 0; slot < 3; slot++) submit(upload_command(&images[slot].image, slot));
        // Start every test with the textured program current and slot 0 bound.
        submit(quad_command(-1.0f, -0.5f, -0.9f, -0.4f, 0));
        // Left pending, the corner quad's six vertices would count towards the first batch of the
        // test.
        submit(flush_command());
        gl_call_log_start();
    }
    void TearDown() override {
        gl_call_log_stop();
        RendererTest::TearDown();
    }

    // Counts vertices, six to a quad.
    std::string drawn(int count) {
        return "glDrawArrays(" + std::to_string(GL_TRIANGLES) + ", 0, " + std::to_string(count) + ")";
    }
    std::string bound(int32_t slot) { return "glBindTexture(" + std::to_string(state->textures[slot]) + ")"; }
    // Reads the program name when called, so after renderer_init the expected text follows the
    // current state.
    std::string used(uint8_t id) {
        return "glUseProgram(" + std::to_string(state->programs[id].program) + ")";
    }

    TestImage images[3] = {make_image(1, 1, {255, 0, 0, 255}), make_image(1, 1, {0, 255, 0, 255}),
                           make_image(1, 1, {0, 0, 255, 255})};
};

using Calls = std::vector<std::string>;

TEST_F(BatchingTest, A171stQuadDrawsTheFullBatchAndFlushDrawsTheRest) {
    for (int i = 0; i < 170; i++) submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    EXPECT_EQ(gl_calls(), Calls{}) << "170 quads wait in the batch";
    // 170 quads of 6 vertices make 1020; this one does not fit, so they are drawn and its own 6
    // start the next batch.
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    EXPECT_EQ(gl_batch_calls(), Calls{drawn(1020)});
    EXPECT_EQ(state->batch_count, 6u);
    submit(flush_command());
    EXPECT_EQ(gl_batch_calls(), (Calls{drawn(1020), drawn(6)}));
}

TEST_F(BatchingTest, ATextureChangeDrawsThePendingQuadsFirst) {
    submit(quad_command(-0.5f, -0.25f, 0.0f, 0.25f, 0));
    submit(quad_command(0.0f, -0.25f, 0.5f, 0.25f, 1));
    // The second quad is still waiting here; only the flush draws it.
    EXPECT_EQ(gl_batch_calls(), (Calls{drawn(6), bound(1)}));
    submit(flush_command());
    EXPECT_EQ(gl_batch_calls(), (Calls{drawn(6), bound(1), drawn(6)}));
    EXPECT_TRUE(is_rgb(pixel_at(-0.25f, 0.0f), 255, 0, 0));
    EXPECT_TRUE(is_rgb(pixel_at(0.25f, 0.0f), 0, 255, 0));
}

TEST_F(BatchingTest, ACapsuleBetweenTwoQuadsSplitsThem) {
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    submit(capsule_command(-0.4f, 0.0f, 0.4f, 0.0f, 0.1f, DrawColor{1, 1, 1, 1}));
    submit(quad_command(-0.1f, -0.05f, 0.1f, 0.05f, 0));
    submit(flush_command());
    // The capsule is drawn at once, not batched. Slot 0 stays bound throughout, so returning to
    // quads switches the program but binds nothing.
    EXPECT_EQ(gl_batch_calls(),
              (Calls{drawn(6), used(CapsuleProgram), drawn(6), used(TexturedProgram), drawn(6)}));
    // Painter's order: the red quad under the white capsule under the red one.
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 255, 0, 0));
    // x 0.3 is beyond the small quad's edge at 0.1 but on the capsule; at y 0.2 only the first
    // quad remains.
    EXPECT_TRUE(is_rgb(pixel_at(0.3f, 0.0f), 255, 255, 255));
    EXPECT_TRUE(is_rgb(pixel_at(0.3f, 0.2f), 255, 0, 0));
}

TEST_F(BatchingTest, FlushWithAnEmptyBatchMakesNoGlCall) {
    submit(flush_command());
    submit(flush_command());
    EXPECT_EQ(gl_calls(), Calls{});
}

TEST_F(BatchingTest, UploadIntoThePendingQuadsTextureKeepsThemPendingWithTheNewImage) {
    submit(clear_command(0, 0, 0, 1));
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    TestImage yellow = make_image(1, 1, {255, 255, 0, 255});
    submit(upload_command(&yellow.image, 0));
    EXPECT_EQ(gl_batch_calls(), Calls{"glTexImage2D(1, 1)"}) << "no draw, no bind";
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 0, 0, 0));
    submit(flush_command());
    // The texture is sampled when the batch is drawn, so the quad submitted before the upload
    // shows yellow.
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 255, 255, 0));
}

TEST_F(BatchingTest, UploadIntoAnotherTextureDrawsThePendingQuadsFirst) {
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    TestImage yellow = make_image(1, 1, {255, 255, 0, 255});
    submit(upload_command(&yellow.image, 2));
    // Binding slot 2 for the upload would change what the pending quad samples, so it is drawn
    // first.
    EXPECT_EQ(gl_batch_calls(), (Calls{drawn(6), bound(2), "glTexImage2D(1, 1)"}));
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 255, 0, 0)) << "drawn with the old binding's image";

    // The uploaded slot stays bound: its quads need no bind, others do.
    gl_call_log_clear();
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 2));
    EXPECT_EQ(gl_batch_calls(), Calls{});
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 1));
    EXPECT_EQ(gl_batch_calls(), (Calls{drawn(6), bound(1)}));
}

TEST_F(BatchingTest, AQuadAfterAResizeBindsItsTextureAgain) {
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    EXPECT_EQ(gl_batch_calls(), Calls{}) << "slot 0 is still bound";
    submit(flush_command());

    renderer_init(block, 1280, 720);
    // Drops the calls renderer_init itself made.
    gl_call_log_clear();
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    submit(flush_command());
    EXPECT_EQ(gl_batch_calls(), (Calls{used(TexturedProgram), bound(0), drawn(6)}));
}

TEST_F(BatchingTest, UnknownKindAndEmptyDrawMakeNoGlCall) {
    DrawCommand unknown = clear_command(1, 0, 0, 1);
    unknown.kind = (DrawCommandKind)7;
    submit(unknown);
    DrawCommand clear = clear_command(1, 0, 0, 1);
    // The command is a valid clear, so only the count of 0 keeps it from running.
    renderer_draw(&clear, 0);
    // gl_batch_calls leaves clears out, so the full log is compared.
    EXPECT_EQ(gl_calls(), Calls{});
}
