// Building the shader programs: build logs, what a failed build leaves in
// place, the fatal use of a program that never built, and GL error reporting.
#include "renderer/shader_programs.h"

#include <GL/glew.h>
#include <unistd.h>

#include <sstream>

#include "renderer/gl_errors.h"
#include "tests/renderer/renderer_fixture.h"

// Checks how shader programs are built and how GL errors are reported, mostly by capturing
// standard output and comparing it with the expected text. Tests on RendererTest use a real
// context and look into the renderer's state as well as at drawn pixels; the plain tests need no
// context and work on the shader texts, the error names or a scripted error source. A broken
// fragment text drives the failing builds, once with the program's entry emptied beforehand and
// once with a working program in place. The two start-up and binding failures end the process, so
// they run as death tests.
static const char* const BROKEN_FRAGMENT_TEXT =
    "\n\tvoid main()\n\t{\n\t\tgl_FragColor = no_such_value;\n\t}\n";

// getline drops each newline, and a final newline adds no extra entry: "a\n\nb\n" gives "a", ""
// and "b". Empty text gives no lines at all.
static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(ShaderTexts, KeepTheirLayout) {
    // The layout shows in every driver's build log line numbers; a stray
    // reformat of the texts would shift them.
    struct Text {
        const char* name;
        const char* text;
        const char* first_line;
    };
    const Text texts[] = {{"flat vertex", SHADER_FLAT_VERTEX_TEXT, ""},
                          {"flat fragment", SHADER_FLAT_FRAGMENT_TEXT, ""},
                          {"textured vertex", SHADER_TEXTURED_VERTEX_TEXT, ""},
                          {"capsule fragment", SHADER_CAPSULE_FRAGMENT_TEXT, " "},
                          {"textured fragment", SHADER_TEXTURED_FRAGMENT_TEXT, " "}};
    for (const Text& t : texts) {
        std::string text = t.text;
        std::vector<std::string> lines = lines_of(text);
        // Fatal, because the checks below index lines[0] and lines[1].
        ASSERT_GE(lines.size(), 2u) << t.name;
        EXPECT_EQ(lines[0], t.first_line) << t.name;
        EXPECT_EQ(lines[1], "\t#ifdef GL_ES") << t.name;
        EXPECT_EQ(text.substr(text.size() - 3), "\t}\n") << t.name;
        // Starts at 1 because the first line has its own expectation and may be a single space;
        // blank lines have no first character to test.
        for (size_t i = 1; i < lines.size(); i++) {
            if (!lines[i].empty()) {
                EXPECT_EQ(lines[i][0], '\t') << t.name << " line " << i;
            }
        }
    }
}

TEST_F(RendererTest, SetUpBuildsThreeProgramsWithoutAnyOutput) {
    testing::internal::CaptureStdout();
    // The fixture has already run renderer_init once; this second run happens under the capture,
    // so its output can be checked.
    renderer_init(block, 1280, 720);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (uint8_t id : {FlatProgram, CapsuleProgram, TexturedProgram}) {
        // The cast makes the id print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(state->programs[id].valid, 1) << (int)id;
    }
    EXPECT_EQ(state->programs[0].valid, 0);
    // OpenGL gives -1 for a name it can't find in the program, so 0 and up means the lookup
    // succeeded.
    EXPECT_GE(state->position_location, 0);
    EXPECT_GE(state->texcoord_location, 0);
    EXPECT_GE(state->sampler_location, 0);
}

// The capsule program's fragment text fails to compile on the first build.
class BrokenCapsuleTest : public RendererTest {
   protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A failed ASSERT inside open() only leaves open() itself. Without this check the next
        // lines would go through a null state.
        if (HasFatalFailure()) return;
        GTEST_FLAG_SET(death_test_style, "threadsafe");  // llvmpipe's threads do not survive fork
        // Emptying the entry makes the build below behave as a first one, with no earlier program
        // to fall back on.
        state->programs[CapsuleProgram] = ProgramEntry{};
        testing::internal::CaptureStdout();
        // The vertex text is a good one, so the failure comes from the fragment text and its
        // undeclared name.
        create_program(CapsuleProgram, SHADER_TEXTURED_VERTEX_TEXT, BROKEN_FRAGMENT_TEXT);
        output = testing::internal::GetCapturedStdout();
    }
    std::string output;
};

TEST_F(BrokenCapsuleTest, PrintsTheIdTheReasonAndTheLogEachOnItsOwnLine) {
    std::vector<std::string> lines = lines_of(output);
    ASSERT_GE(lines.size(), 3u) << output;
    EXPECT_EQ(lines[0], "Program: 2");
    EXPECT_EQ(lines[1], "compile_status != GL_TRUE");
    // The wording of a compiler log depends on the driver, so only the offending identifier is
    // looked for.
    EXPECT_NE(output.find("no_such_value"), std::string::npos) << "the compiler's log follows:\n" << output;
    EXPECT_EQ(state->programs[CapsuleProgram].valid, 0);
}

TEST_F(BrokenCapsuleTest, FlatAndTexturedProgramsStillDraw) {
    TestImage red = make_image(1, 1, {255, 0, 0, 255});
    // Window row 600 lies clear of the quad, whose top edge at y = 0.25 falls on row (0.25 +
    // 0.5625) * 640 = 520, so the green pixel can come only from the line.
    const float vertices[] = {renderer_x(100), renderer_y(600), renderer_x(1100), renderer_y(600)};
    submit(upload_command(&red.image, 0));
    submit(clear_command(0, 0, 0, 1));
    submit(quad_command(-0.5f, -0.25f, 0.5f, 0.25f, 0));
    submit(lines_command(DrawCommandKind_Lines, DrawColor{0, 1, 0, 1}, 2, vertices));
    // Quads stay pending until a flush, so the pixels may be read only after it.
    submit(flush_command());
    EXPECT_TRUE(is_rgb(pixel_at(0.0f, 0.0f), 255, 0, 0));
    EXPECT_TRUE(is_rgb(read_pixel(640, 600), 0, 255, 0));
}

// The pattern is anchored at both ends, so any further output from the child would fail the test.
// The dup2 runs in the child alone and leaves this process's output as it was.
TEST_F(BrokenCapsuleTest, ACapsuleEndsTheProcessWithStatus1) {
    submit(clear_command(0, 0, 0, 1));
    // The message goes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            submit(capsule_command(0.0f, 0.0f, 0.5f, 0.0f, 0.05f, DrawColor{1, 1, 1, 1}));
        },
        testing::ExitedWithCode(1), "^cannot bind uninitialized program\n$");
}

TEST_F(RendererTest, AFailedRebuildKeepsThePreviousProgram) {
    // A copy of the whole entry, compared byte by byte after the failed build, so a change to any
    // field shows.
    ProgramEntry before = state->programs[CapsuleProgram];
    testing::internal::CaptureStdout();
    create_program(CapsuleProgram, SHADER_TEXTURED_VERTEX_TEXT, BROKEN_FRAGMENT_TEXT);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("Program: 2\ncompile_status != GL_TRUE\n", 0), 0u) << output;
    EXPECT_EQ(memcmp(&before, &state->programs[CapsuleProgram], sizeof(ProgramEntry)), 0);

    submit(clear_command(0, 0, 0, 1));
    // Drawing proves that the kept program still works, beyond its entry being unchanged. The
    // pixel is read without a flush, so the test also relies on a capsule being drawn when it is
    // submitted.
    submit(capsule_command(0.0f, 0.0f, 0.5f, 0.0f, 0.05f, DrawColor{1, 1, 1, 1}));
    EXPECT_TRUE(is_rgb(pixel_at(0.25f, 0.0f), 255, 255, 255));
}

TEST_F(RendererTest, ALinkFailurePrintsTheReasonAndTheLogWithoutAProgramLine) {
    // Compiles, but reads a varying the flat vertex text never writes.
    ProgramEntry before = state->programs[FlatProgram];
    testing::internal::CaptureStdout();
    create_program(FlatProgram, SHADER_FLAT_VERTEX_TEXT, SHADER_TEXTURED_FRAGMENT_TEXT);
    std::string output = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines = lines_of(output);
    ASSERT_GE(lines.size(), 2u) << output;
    // Both shaders compile here, so the output starts with the link reason, unlike a compile
    // failure, which starts with "Program: 2" for the capsule program.
    EXPECT_EQ(lines[0], "link_status != GL_TRUE");
    EXPECT_NE(output.find("v_texcoord"), std::string::npos) << output;
    EXPECT_EQ(output.find("Program:"), std::string::npos);
    EXPECT_EQ(memcmp(&before, &state->programs[FlatProgram], sizeof(ProgramEntry)), 0);
}

// Three checks but two expected lines: reading an error clears it, so check 43 finds nothing and
// prints nothing.
TEST_F(RendererTest, AGlErrorIsPrintedWithTheLineOfItsCheck) {
    testing::internal::CaptureStdout();
    glBindTexture(0x1234, 0);  // not a texture target: GL_INVALID_ENUM
    check_gl_error(42);
    check_gl_error(43);                   // the error was read by the first check
    glEnableVertexAttribArray(1u << 30);  // beyond any attribute: GL_INVALID_VALUE
    check_gl_error(44);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "42: GL_INVALID_ENUM\n44: GL_INVALID_VALUE\n");
}

TEST_F(RendererTest, OnTheDesktopTheFrameReportLeavesErrorsToTheNextCheck) {
    // The desktop keeps its per-call checks: the browser's once-a-frame
    // report must neither read an error nor print anything here.
    testing::internal::CaptureStdout();
    glBindTexture(0x1234, 0);
    // Had this call read the error, check 45 would print nothing; had it printed, there would be a
    // second line.
    report_frame_gl_errors();
    check_gl_error(45);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "45: GL_INVALID_ENUM\n");
}

// The browser's once-a-frame report, fed by a scripted error source.
namespace {
// The error source is passed as a plain function, which can't carry state, so its script and read
// counter live here. Each test must reset the counter before use.
std::vector<uint32_t> scripted_errors;
size_t scripted_reads;
// Counts reads past the end too, and answers those with 0, meaning no error. With two scripted
// errors the third read returns 0.
uint32_t read_scripted_error() {
    ++scripted_reads;
    return scripted_reads <= scripted_errors.size() ? scripted_errors[scripted_reads - 1] : 0u;
}
// Never returns 0, so only the caller's own limit can end the loop.
uint32_t read_endless_error() {
    ++scripted_reads;
    return 0x0505;
}
}  // namespace

TEST(FrameGlErrorReport, PrintsEveryHeldErrorWithTheLastCheckedLine) {
    struct Case {
        std::vector<uint32_t> errors;
        const char* printed;
        // Expected number of reads: one for each error plus the final 0, so two errors take 3. A
        // lost context stops at the first read and leaves the 0x0500 behind it unread.
        size_t reads;
    };
    const Case cases[] = {
        {{}, "", 1},
        {{0x0500, 0x0502}, "77: GL_INVALID_ENUM\n77: GL_INVALID_OPERATION\n", 3},
        {{0x1234}, "77: <Unknown error>\n", 2},
        // A lost context answers CONTEXT_LOST_WEBGL: not a fault of a call.
        {{0x9242, 0x0500}, "", 1},
    };
    for (const Case& c : cases) {
        scripted_errors = c.errors;
        // The counter is also the position in the script; without the reset a later case would
        // start partway through or past its end.
        scripted_reads = 0;
        testing::internal::CaptureStdout();
        report_gl_errors(77, read_scripted_error);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(scripted_reads, c.reads);
    }
}

TEST(FrameGlErrorReport, StopsAtTheFlagLimitWhenTheSourceNeverEmpties) {
    scripted_reads = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(report_gl_errors(5, read_endless_error), GL_ERROR_FLAG_LIMIT);
    // The text doesn't matter, but the capture has to be closed: googletest allows only one at a
    // time, and the next CaptureStdout would fail.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(scripted_reads, static_cast<size_t>(GL_ERROR_FLAG_LIMIT));
}

TEST(GlErrorNames, CoverTheErrorCodesAndNothingElse) {
    // 0x04FF and 0x0507 sit just outside the named range 0x0500 to 0x0506 and catch a bound that
    // is off by one.
    const std::pair<uint32_t, const char*> names[] = {
        {0x0500, "GL_INVALID_ENUM"},
        {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},
        {0x0504, "GL_STACK_UNDERFLOW"},
        {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {0x0000, "<Unknown error>"},
        {0x0507, "<Unknown error>"},
        {0x04FF, "<Unknown error>"},
    };
    // Compares the characters, not the pointers. A failure shows the code in decimal, so 0x0500
    // appears as 1280.
    for (const auto& n : names) EXPECT_STREQ(gl_error_name(n.first), n.second) << n.first;
}

// A plain TEST, so no fixture opens a context first. This message is matched on standard error
// directly, without the dup2 the binding test needs; ".+" leaves the loader's reason open.
TEST(RendererStartUp, WithoutAnOpenGlContextStopsWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            void* fresh = calloc(1, RENDER_MEMORY_SIZE);
            renderer_init(fresh, 1280, 720);
        },
        testing::ExitedWithCode(1), "^Failed to load the OpenGL entry points: .+\n$");
}
