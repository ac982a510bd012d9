// Rendering: one recorded playing frame executed by Quillet's renderer beside
// SDL2's own 2D renderer drawing the same frame.
//
// The frame comes from the scripted game (scripted_play.h): its commands, from
// the Clear to the Flush, are kept, and so are the images the game uploaded.
// Quillet's side runs the commands through the real draw service in a hidden
// window; the peer's side is an SDL_Renderer on the "opengl" driver, with
// batching on, in a second hidden window, drawing every textured quad as
// SDL_RenderGeometry with the same texture, corners and texture coordinates,
// and every capsule as an untextured quad of the same size (SDL has no soft
// capsule shader, so the peer's capsules are flat). Both blend premultiplied
// alpha and end with a 1 x 1 pixel read-back, which waits for the software
// rasteriser to finish the frame.
//
// The renderer's glDrawArrays calls are counted through the linker's
// --wrap, to report quads per draw call. With QUILLET_BENCH_DUMP=DIR both
// frames are also written as DIR/render_quillet.ppm and DIR/render_sdl.ppm.
//
// For counting instructions instead of time (valgrind --tool=callgrind, which
// also counts llvmpipe's threads), QUILLET_BENCH_FRAMES=N with
// QUILLET_BENCH_SIDE=quillet or sdl draws N frames of that side and exits
// without running the benchmarks; the difference between two values of N,
// divided by their difference, is the instruction count of one frame.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/scripted_play.h"
#include "renderer/renderer.h"

extern "C" void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
static uint64_t gl_draw_calls;
extern "C" void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++gl_draw_calls;
    __real_glDrawArrays(mode, first, count);
}

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

struct Bench {
    SDL_Window* game_window;
    SDL_GLContext game_context;
    SDL_Window* peer_window;
    SDL_Renderer* peer;
    SDL_Texture* peer_textures[TEXTURE_SLOT_COUNT];
    std::vector<DrawCommand> frame;
    int quads;
    int capsules;
    int quad_runs;  // runs of consecutive quads of one slot, unbroken by other kinds
};

Bench bench;

// Renderer space to window pixels: the 16:9 window is the drawing area.
SDL_FPoint to_pixels(float x, float y) {
    return SDL_FPoint{(x + 1.0f) * (WIDTH * 0.5f), (0.5625f - y) * (WIDTH * 0.5f)};
}

SDL_Color to_color(DrawColor c) {
    auto byte = [](float v) { return (Uint8)std::lround(fminf(fmaxf(v, 0.0f), 1.0f) * 255.0f); };
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The capsule's quad as the renderer builds it: r beyond each end, r to
// each side.
void capsule_vertices(const DrawCapsulePayload& c, SDL_Vertex out[4]) {
    float dx = c.x1 - c.x0, dy = c.y1 - c.y0;
    float length = (float)std::sqrt((double)(dx * dx + dy * dy));
    float nx = length > 0.0f ? dx / length : 0.0f, ny = length > 0.0f ? dy / length : 0.0f;
    float ax = nx * c.radius, ay = ny * c.radius, cx = ny * c.radius, cy = -nx * c.radius;
    SDL_Color color = to_color(c.color);
    out[0] = {to_pixels(c.x0 - ax + cx, c.y0 - ay + cy), color, {0, 0}};
    out[1] = {to_pixels(c.x1 + ax + cx, c.y1 + ay + cy), color, {1, 0}};
    out[2] = {to_pixels(c.x0 - ax - cx, c.y0 - ay - cy), color, {0, 1}};
    out[3] = {to_pixels(c.x1 + ax - cx, c.y1 + ay - cy), color, {1, 1}};
}

void peer_draw_frame() {
    static const int QUAD_INDICES[6] = {0, 1, 3, 2, 1, 3};
    static const int CAPSULE_INDICES[6] = {0, 1, 2, 1, 2, 3};
    SDL_Renderer* r = bench.peer;
    for (const DrawCommand& c : bench.frame) {
        switch (c.kind) {
            case DrawCommandKind_Clear: {
                SDL_Color color = to_color(c.clear.color);
                SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
                SDL_RenderClear(r);
                break;
            }
            case DrawCommandKind_Flush:
                SDL_RenderFlush(r);
                break;
            case DrawCommandKind_TexturedQuad: {
                const float* k = c.textured_quad.corners;
                const SDL_Color white = {255, 255, 255, 255};
                SDL_Vertex v[4] = {{to_pixels(k[0], k[1]), white, {0, 1}},
                                   {to_pixels(k[2], k[3]), white, {1, 1}},
                                   {to_pixels(k[4], k[5]), white, {1, 0}},
                                   {to_pixels(k[6], k[7]), white, {0, 0}}};
                SDL_RenderGeometry(r, bench.peer_textures[c.textured_quad.slot], v, 4, QUAD_INDICES, 6);
                break;
            }
            case DrawCommandKind_Capsule: {
                SDL_Vertex v[4];
                capsule_vertices(c.capsule, v);
                SDL_RenderGeometry(r, nullptr, v, 4, CAPSULE_INDICES, 6);
                break;
            }
            default:
                break;
        }
    }
}

void game_draw_frame() {
    draw(bench.frame.data(), (int32_t)bench.frame.size());
}

void BM_QuilletDrawFrame(benchmark::State& state) {
    SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
    uint8_t pixel[4];
    uint64_t calls_before = gl_draw_calls;
    uint64_t frames = 0;
    for (auto _ : state) {
        game_draw_frame();
        glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        ++frames;
    }
    benchmark::DoNotOptimize(pixel);
    double draws = (double)(gl_draw_calls - calls_before) / (double)frames;
    state.counters["quads"] = bench.quads;
    state.counters["capsules"] = bench.capsules;
    // The fewest batch draws the frame's order allows: one per run.
    state.counters["quad_runs"] = bench.quad_runs;
    state.counters["gl_draws"] = draws;
    // Each capsule is one draw of its own; the rest are quad batches.
    state.counters["quads_per_batch_draw"] = bench.quads / (draws - bench.capsules);
}

void BM_SdlRendererDrawFrame(benchmark::State& state) {
    uint32_t pixel;
    SDL_Rect one = {WIDTH / 2, HEIGHT / 2, 1, 1};
    for (auto _ : state) {
        peer_draw_frame();
        SDL_RenderReadPixels(bench.peer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    benchmark::DoNotOptimize(pixel);
    state.counters["quads"] = bench.quads;
    state.counters["capsules"] = bench.capsules;
    state.counters["quad_runs"] = bench.quad_runs;
    // Not counted for the peer (SDL calls GL through its own pointers); the
    // CSV report needs every counter in every row.
    state.counters["gl_draws"] = 0;
    state.counters["quads_per_batch_draw"] = 0;
}

void dump_ppm(const std::string& path, const std::vector<uint8_t>& rgba) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) fwrite(&rgba[((size_t)y * WIDTH + x) * 4], 1, 3, f);
    }
    fclose(f);
}

// dir null: draw and read back both frames without writing them.
void dump_frames(const char* dir) {
    std::vector<uint8_t> rgba((size_t)WIDTH * HEIGHT * 4), flipped(rgba.size());
    SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
    game_draw_frame();
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < HEIGHT; ++y) {  // OpenGL gives the bottom row first
        std::copy(rgba.begin() + (size_t)(HEIGHT - 1 - y) * WIDTH * 4,
                  rgba.begin() + (size_t)(HEIGHT - y) * WIDTH * 4, flipped.begin() + (size_t)y * WIDTH * 4);
    }
    if (dir) dump_ppm(std::string(dir) + "/render_quillet.ppm", flipped);
    peer_draw_frame();
    SDL_RenderReadPixels(bench.peer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), WIDTH * 4);
    if (dir) dump_ppm(std::string(dir) + "/render_sdl.ppm", rgba);
}

bool set_up() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    bench.game_window =
        SDL_CreateWindow("Quillet bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!bench.game_window) return false;
    bench.game_context = SDL_GL_CreateContext(bench.game_window);
    if (!bench.game_context) return false;
    renderer_init(calloc(1, RENDER_MEMORY_SIZE), WIDTH, HEIGHT);
    printf("GL_RENDERER: %s\nGL_VERSION: %s\n", (const char*)glGetString(GL_RENDERER),
           (const char*)glGetString(GL_VERSION));

    PlayedGame game = start_played_game();
    play_typical_session(&game);
    const RecordedFrame* recorded = recorded_frame();
    bench.frame = recorded->frame;
    int32_t run_slot = -1;
    for (const DrawCommand& c : bench.frame) {
        bench.quads += c.kind == DrawCommandKind_TexturedQuad;
        bench.capsules += c.kind == DrawCommandKind_Capsule;
        if (c.kind == DrawCommandKind_TexturedQuad) {
            if (c.textured_quad.slot != run_slot) ++bench.quad_runs;
            run_slot = c.textured_quad.slot;
        } else {
            run_slot = -1;
        }
    }
    draw(recorded->uploads.data(), (int32_t)recorded->uploads.size());

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    bench.peer_window =
        SDL_CreateWindow("SDL bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!bench.peer_window) return false;
    bench.peer = SDL_CreateRenderer(bench.peer_window, -1, SDL_RENDERER_ACCELERATED);
    if (!bench.peer) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(bench.peer, &info);
    printf("SDL_Renderer driver: %s\n", info.name);
    SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_SetRenderDrawBlendMode(bench.peer, premultiplied);
    for (const DrawCommand& c : recorded->uploads) {
        const LoadedImage* image = c.upload_image.image;
        SDL_Texture* t = SDL_CreateTexture(bench.peer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image->width, image->height);
        if (!t) return false;
        SDL_UpdateTexture(t, nullptr, image->pixels, image->width * 4);
        SDL_SetTextureBlendMode(t, premultiplied);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        bench.peer_textures[c.upload_image.slot] = t;
    }
    return true;
}

}  // namespace

// llvmpipe rasterises on worker threads, so the CPU column counts every
// thread of the process.
BENCHMARK(BM_QuilletDrawFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SdlRendererDrawFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    if (!set_up()) {
        fprintf(stderr, "render bench: set-up failed: %s\n", SDL_GetError());
        return 1;
    }
    printf("recorded frame: %zu commands, %d textured quads, %d capsules\n", bench.frame.size(), bench.quads,
           bench.capsules);
    // Also the warm-up: the first frame of each side compiles shaders and
    // readies textures, which no later frame repeats.
    const char* dir = getenv("QUILLET_BENCH_DUMP");
    dump_frames(dir ? dir : nullptr);
    if (const char* frames = getenv("QUILLET_BENCH_FRAMES")) {
        const char* side = getenv("QUILLET_BENCH_SIDE");
        const bool peer = side && strcmp(side, "sdl") == 0;
        uint32_t pixel = 0;
        SDL_Rect one = {WIDTH / 2, HEIGHT / 2, 1, 1};
        if (!peer) SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
        for (int i = atoi(frames); i > 0; --i) {
            if (peer) {
                peer_draw_frame();
                SDL_RenderReadPixels(bench.peer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
            } else {
                game_draw_frame();
                glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
            }
        }
        printf("drew %s frames of %s\n", frames, peer ? "sdl" : "quillet");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
