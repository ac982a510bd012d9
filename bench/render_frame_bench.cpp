// Rendering: recorded frames, a playing frame, the title frame and the first
// frame of play, executed by Quillet's renderer beside SDL2's own 2D
// renderer drawing the same frames.
//
// The frames come from the scripted game (scripted_play.h): the title frame is
// its first frame, the start frame the one after z left the title, the
// playing frame its last, each kept from the Clear to the Flush, with the
// images the game uploaded. Quillet's side runs the commands
// through the real draw service in a hidden window; the peer's side is an
// SDL_Renderer on the "opengl" driver, with batching on, in a second hidden
// window, drawing every textured quad as SDL_RenderGeometry with the same
// texture, corners and texture coordinates, and every capsule as geometry of
// the same shape (peer_capsule.h). Both blend premultiplied alpha and end with
// a 1 x 1 pixel read-back, which waits for the software rasteriser to finish
// the frame.
//
// The renderer's glDrawArrays calls are counted through the linker's --wrap,
// to report quads per draw call. With QUILLET_BENCH_DUMP=DIR the frames are
// also written as DIR/render_{quillet,sdl}_{playing,title}.ppm.
//
// Other modes, each of which runs instead of the benchmarks:
// - QUILLET_BENCH_COUNT=N, under valgrind --tool=callgrind (which also counts
//   llvmpipe's threads): N frames of each side and scene, each written as a
//   callgrind dump of its own named SIDE_SCENE; the set-up before them is
//   dumped apart as "set-up", so that shader compilation and image decoding
//   never enter a frame's count. QUILLET_BENCH_SIDE=quillet or sdl counts
//   one side only. Quillet's title frame is also counted without its
//   picture and without its two texts (quillet_title_without_picture,
//   quillet_title_without_text), which tells what each of them costs.
// - QUILLET_BENCH_LOOP=playing, title or start shows the peer's window and draws that
//   frame in it every frame, presented through the platform's own frame pacer
//   like the game, until it is asked to quit: the peer of the steady-state
//   rows. With QUILLET_BENCH_LOOP_SIDE=quillet it is Quillet's renderer that
//   draws and presents the recorded frame so, in a window of its own: the
//   game's rendering alone, without its simulation, services or saving.
// - QUILLET_BENCH_CALLS=N draws the frame of QUILLET_BENCH_SCENE (default
//   playing) N times and prints the time spent in each GL call the renderer
//   makes (gl_call_timing.h), and the CPU time and page faults per frame.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/gl_call_timing.h"
#include "bench/peer_capsule.h"
#include "bench/played_frames.h"
#include "game/draw/asset_setup.h"
#include "platform/sdl/frame_pacing.h"
#include "platform/sdl/gl_attributes.h"
#include "renderer/renderer.h"

// The marks that callgrind counts between; valgrind's header comes with the
// bench's packages, and without it the marks do nothing, as outside valgrind.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#define CALLGRIND_ZERO_STATS ((void)0)
#endif

extern "C" void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
static uint64_t gl_draw_calls;
extern "C" void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++gl_draw_calls;
    GlCallTimer timer(GlCall_DrawArrays);
    __real_glDrawArrays(mode, first, count);
}

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// Start: the first frame of play in a fresh world, the frame the game shows
// through the steady playing run, so its peer draws that frame too.
enum SceneId { Scene_Playing = 0, Scene_Title = 1, Scene_Start = 2, SCENE_COUNT = 3 };
const char* const SCENE_NAMES[SCENE_COUNT] = {"playing", "title", "start"};

// Who draws: the renderer or the peer.
enum Side { Side_Quillet = 0, Side_Sdl = 1, SIDE_COUNT = 2 };
const char* const SIDE_NAMES[SIDE_COUNT] = {"quillet", "sdl"};

struct Scene {
    std::vector<DrawCommand> frame;
    int quads;
    int capsules;
    int quad_runs;  // runs of consecutive quads of one slot, unbroken by other kinds
};

struct Bench {
    SDL_Window* game_window;
    SDL_GLContext game_context;
    SDL_Window* peer_window;
    SDL_Renderer* peer;
    SDL_Texture* peer_textures[TEXTURE_SLOT_COUNT];
    Scene scenes[SCENE_COUNT];
    std::vector<SDL_Vertex> capsule_vertices;  // reused, so the peer allocates nothing per frame
    std::vector<int> capsule_indices;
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

void peer_draw_frame(const Scene& scene) {
    static const int QUAD_INDICES[6] = {0, 1, 3, 2, 1, 3};
    SDL_Renderer* r = bench.peer;
    for (const DrawCommand& c : scene.frame) {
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
                const DrawCapsulePayload& p = c.capsule;
                PeerCapsule shape = peer_capsule(p.x0, p.y0, p.x1, p.y1, p.radius);
                SDL_Color color = to_color(p.color);
                bench.capsule_vertices.clear();
                for (int i = 0; i < shape.vertex_count; ++i) {
                    const PeerCapsuleVertex& v = shape.vertices[i];
                    SDL_Color faded = {
                        (Uint8)std::lround(color.r * v.coverage), (Uint8)std::lround(color.g * v.coverage),
                        (Uint8)std::lround(color.b * v.coverage), (Uint8)std::lround(color.a * v.coverage)};
                    bench.capsule_vertices.push_back({to_pixels(v.x, v.y), faded, {0, 0}});
                }
                SDL_RenderGeometry(r, nullptr, bench.capsule_vertices.data(), shape.vertex_count,
                                   shape.indices, shape.index_count);
                break;
            }
            default:
                break;
        }
    }
}

void game_draw_frame(const Scene& scene) {
    renderer_draw(scene.frame.data(), (int32_t)scene.frame.size());
}

void game_read_pixel(uint8_t pixel[4]) {
    GlCallTimer timer(GlCall_ReadPixels);
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// One frame of a side, ended by the 1 x 1 read-back.
void draw_side_frame(Side side, const Scene& scene) {
    static const SDL_Rect one = {WIDTH / 2, HEIGHT / 2, 1, 1};
    uint8_t pixel[4];
    if (side == Side_Sdl) {
        peer_draw_frame(scene);
        SDL_RenderReadPixels(bench.peer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    } else {
        game_draw_frame(scene);
        game_read_pixel(pixel);
    }
    benchmark::DoNotOptimize(pixel);
}

void make_current(Side side) {
    if (side != Side_Sdl) SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
}

void set_scene_counters(benchmark::State& state, const Scene& scene) {
    state.counters["quads"] = scene.quads;
    state.counters["capsules"] = scene.capsules;
    // The fewest batch draws the frame's order allows: one per run.
    state.counters["quad_runs"] = scene.quad_runs;
}

void BM_QuilletDrawFrame(benchmark::State& state) {
    const Scene& scene = bench.scenes[state.range(0)];
    state.SetLabel(SCENE_NAMES[state.range(0)]);
    SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
    uint8_t pixel[4];
    uint64_t calls_before = gl_draw_calls;
    uint64_t frames = 0;
    for (auto _ : state) {
        game_draw_frame(scene);
        game_read_pixel(pixel);
        ++frames;
    }
    benchmark::DoNotOptimize(pixel);
    double draws = (double)(gl_draw_calls - calls_before) / (double)frames;
    set_scene_counters(state, scene);
    state.counters["gl_draws"] = draws;
    // Each capsule is one draw of its own; the rest are quad batches.
    state.counters["quads_per_batch_draw"] = scene.quads / (draws - scene.capsules);
}

void BM_SdlRendererDrawFrame(benchmark::State& state) {
    const Scene& scene = bench.scenes[state.range(0)];
    state.SetLabel(SCENE_NAMES[state.range(0)]);
    uint32_t pixel;
    SDL_Rect one = {WIDTH / 2, HEIGHT / 2, 1, 1};
    for (auto _ : state) {
        peer_draw_frame(scene);
        SDL_RenderReadPixels(bench.peer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    benchmark::DoNotOptimize(pixel);
    set_scene_counters(state, scene);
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

// The whole frame in the game's window, top row first.
std::vector<uint8_t> read_game_frame() {
    std::vector<uint8_t> rgba((size_t)WIDTH * HEIGHT * 4), flipped(rgba.size());
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < HEIGHT; ++y) {  // OpenGL gives the bottom row first
        std::copy(rgba.begin() + (size_t)(HEIGHT - 1 - y) * WIDTH * 4,
                  rgba.begin() + (size_t)(HEIGHT - y) * WIDTH * 4, flipped.begin() + (size_t)y * WIDTH * 4);
    }
    return flipped;
}

// Draws and reads back every frame of every side, writing them when dir is
// given.
void dump_frames(const char* dir) {
    for (int s = 0; s < SCENE_COUNT; ++s) {
        const std::string suffix = std::string("_") + SCENE_NAMES[s] + ".ppm";
        SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
        game_draw_frame(bench.scenes[s]);
        const std::vector<uint8_t> quillet = read_game_frame();
        if (dir) dump_ppm(std::string(dir) + "/render_quillet" + suffix, quillet);
        std::vector<uint8_t> peer(quillet.size());
        peer_draw_frame(bench.scenes[s]);
        SDL_RenderReadPixels(bench.peer, nullptr, SDL_PIXELFORMAT_RGBA32, peer.data(), WIDTH * 4);
        if (dir) dump_ppm(std::string(dir) + "/render_sdl" + suffix, peer);
    }
}

void keep_scene(Scene* scene, const std::vector<DrawCommand>& frame) {
    scene->frame = frame;
    int32_t run_slot = -1;
    for (const DrawCommand& c : frame) {
        scene->quads += c.kind == DrawCommandKind_TexturedQuad;
        scene->capsules += c.kind == DrawCommandKind_Capsule;
        if (c.kind == DrawCommandKind_TexturedQuad) {
            if (c.textured_quad.slot != run_slot) ++scene->quad_runs;
            run_slot = c.textured_quad.slot;
        } else {
            run_slot = -1;
        }
    }
}

// visible: the peer's window is shown, for the paced loop.
bool set_up(bool visible) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    set_game_gl_attributes();
    bench.game_window = SDL_CreateWindow(
        "Quillet bench", 0, 0, WIDTH, HEIGHT,
        SDL_WINDOW_OPENGL |
            (visible && getenv("QUILLET_BENCH_LOOP_SIDE") ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (!bench.game_window) return false;
    bench.game_context = SDL_GL_CreateContext(bench.game_window);
    if (!bench.game_context) return false;
    renderer_init(calloc(1, RENDER_MEMORY_SIZE), WIDTH, HEIGHT);
    printf("GL_RENDERER: %s\nGL_VERSION: %s\n", (const char*)glGetString(GL_RENDERER),
           (const char*)glGetString(GL_VERSION));

    HeadlessGame game = start_played_game();
    run_frame(&game, 0.0);
    keep_scene(&bench.scenes[Scene_Title], latest_frame()->frame);
    leave_title_of_typical_session(&game);
    keep_scene(&bench.scenes[Scene_Start], latest_frame()->frame);
    play_rest_of_typical_session(&game);
    const LatestFrame* recorded = latest_frame();
    keep_scene(&bench.scenes[Scene_Playing], recorded->frame);
    renderer_draw(recorded->uploads.data(), (int32_t)recorded->uploads.size());

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The peer's steady-state loop presents through the same pacer as the
    // game, so its swaps must not wait by themselves either.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    bench.peer_window =
        SDL_CreateWindow(visible ? "SDL bench" : "SDL bench (hidden)", 0, 0, WIDTH, HEIGHT,
                         SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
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
    bench.capsule_vertices.reserve(PEER_CAPSULE_MAX_VERTICES);
    return true;
}

int scene_from_name(const char* name) {
    for (int s = 0; s < SCENE_COUNT; ++s)
        if (name && strcmp(name, SCENE_NAMES[s]) == 0) return s;
    return Scene_Playing;
}

// Under callgrind: the instructions of N frames of each side and scene, all
// threads, each written as a dump of its own named SIDE_SCENE (the set-up
// before, which compiles shaders and loads images, is not counted). Outside
// valgrind the requests do nothing.
int count_instructions(int frames) {
    const char* only_side = getenv("QUILLET_BENCH_SIDE");
    CALLGRIND_DUMP_STATS_AT("set-up");
    for (int s = 0; s < SCENE_COUNT; ++s) {
        for (int side = 0; side < SIDE_COUNT; ++side) {
            if (only_side && strcmp(only_side, SIDE_NAMES[side]) != 0) continue;
            make_current(static_cast<Side>(side));
            CALLGRIND_ZERO_STATS;
            for (int i = 0; i < frames; ++i) draw_side_frame(static_cast<Side>(side), bench.scenes[s]);
            const std::string name = std::string(SIDE_NAMES[side]) + "_" + SCENE_NAMES[s];
            CALLGRIND_DUMP_STATS_AT(name.c_str());
        }
    }
    // The title frame's own parts on Quillet's side: the frame without its
    // picture, and without the strokes drawn after it (the two texts).
    if (!only_side || strcmp(only_side, "quillet") == 0) {
        make_current(Side_Quillet);
        for (int part = 0; part < 2; ++part) {
            const bool keep_picture = part == 1;
            Scene without;
            std::vector<DrawCommand> kept;
            bool after_picture = false;
            for (const DrawCommand& c : bench.scenes[Scene_Title].frame) {
                const bool picture =
                    c.kind == DrawCommandKind_TexturedQuad && c.textured_quad.slot == TEXTURE_SLOT_PLANET;
                after_picture = after_picture || picture;
                if (picture && !keep_picture) continue;
                if (keep_picture && after_picture && c.kind == DrawCommandKind_Capsule) continue;
                kept.push_back(c);
            }
            keep_scene(&without, kept);
            CALLGRIND_ZERO_STATS;
            for (int i = 0; i < frames; ++i) draw_side_frame(Side_Quillet, without);
            CALLGRIND_DUMP_STATS_AT(keep_picture ? "quillet_title_without_text"
                                                 : "quillet_title_without_picture");
        }
    }
    printf("counted %d frames of each side and scene\n", frames);
    return 0;
}

volatile sig_atomic_t quit_requested;

// The peer of the steady-state rows: one recorded frame drawn and presented
// at the game's pace until SIGTERM or a window close.
int paced_loop(const char* scene_name) {
    const Scene& scene = bench.scenes[scene_from_name(scene_name)];
    const char* loop_side = getenv("QUILLET_BENCH_LOOP_SIDE");
    const bool ours = loop_side && strcmp(loop_side, "quillet") == 0;
    if (ours) SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
    signal(SIGTERM, [](int) { quit_requested = 1; });
    FramePacer pacer = {};
    pacer.active = true;  // SDL_HINT_RENDER_VSYNC is off: the present never waits by itself
    SDL_Event event;
    const Uint64 start = SDL_GetPerformanceCounter();
    uint64_t presented = 0;
    while (!quit_requested) {
        pace_before_polling(&pacer, ours ? bench.game_window : bench.peer_window);
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit_requested = 1;
        }
        if (ours) {
            game_draw_frame(scene);
            SDL_GL_SwapWindow(bench.game_window);
        } else {
            peer_draw_frame(scene);
            SDL_RenderPresent(bench.peer);
        }
        ++presented;
    }
    double seconds = (double)(SDL_GetPerformanceCounter() - start) / (double)SDL_GetPerformanceFrequency();
    printf("presented %llu frames in %.1f s: %.1f per second\n", (unsigned long long)presented, seconds,
           (double)presented / seconds);
    return 0;
}

// Where the main thread's time goes in the title frame, call by call.
int time_gl_calls(int frames) {
    const Scene& scene = bench.scenes[scene_from_name(getenv("QUILLET_BENCH_SCENE"))];
    SDL_GL_MakeCurrent(bench.game_window, bench.game_context);
    uint8_t pixel[4];
    CALLGRIND_DUMP_STATS_AT("set-up");
    rusage usage_before, usage_after;
    getrusage(RUSAGE_SELF, &usage_before);
    gl_call_timing_start();
    for (int i = 0; i < frames; ++i) {
        {
            GlCallTimer timer(GlCall_WholeDraw);
            game_draw_frame(scene);
        }
        game_read_pixel(pixel);
    }
    gl_call_timing_stop();
    CALLGRIND_DUMP_STATS_AT("calls");
    getrusage(RUSAGE_SELF, &usage_after);
    gl_call_timing_print(stdout, frames);
    auto seconds = [](timeval t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; };
    double cpu = seconds(usage_after.ru_utime) - seconds(usage_before.ru_utime) +
                 seconds(usage_after.ru_stime) - seconds(usage_before.ru_stime);
    double system = seconds(usage_after.ru_stime) - seconds(usage_before.ru_stime);
    printf("per frame, all threads: %.0f us CPU (%.0f us of it in the kernel), %.1f minor page faults\n",
           cpu * 1e6 / frames, system * 1e6 / frames,
           (double)(usage_after.ru_minflt - usage_before.ru_minflt) / frames);
    return 0;
}

}  // namespace

// llvmpipe rasterises on worker threads, so the CPU column counts every
// thread of the process.
BENCHMARK(BM_QuilletDrawFrame)
    ->Arg(Scene_Playing)
    ->Arg(Scene_Title)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SdlRendererDrawFrame)
    ->Arg(Scene_Playing)
    ->Arg(Scene_Title)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    const char* loop = getenv("QUILLET_BENCH_LOOP");
    if (!set_up(loop != nullptr)) {
        fprintf(stderr, "render bench: set-up failed: %s\n", SDL_GetError());
        return 1;
    }
    for (int s = 0; s < SCENE_COUNT; ++s) {
        const Scene& scene = bench.scenes[s];
        printf("recorded %s frame: %zu commands, %d textured quads, %d capsules\n", SCENE_NAMES[s],
               scene.frame.size(), scene.quads, scene.capsules);
    }
    // Also the warm-up: the first frame of each side compiles shaders and
    // readies textures, which no later frame repeats.
    const char* dir = getenv("QUILLET_BENCH_DUMP");
    dump_frames(dir ? dir : nullptr);
    if (loop) return paced_loop(loop);
    if (const char* frames = getenv("QUILLET_BENCH_COUNT")) return count_instructions(atoi(frames));
    if (const char* frames = getenv("QUILLET_BENCH_CALLS")) return time_gl_calls(atoi(frames));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
