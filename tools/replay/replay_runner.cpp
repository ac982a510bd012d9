// The replay's services and hashes (see replay_runner.h). This is a tool, not
// the game: the services keep their running hash in file-local state, since
// the service table has no context pointer.
#include "tools/replay/replay_runner.h"

#include <cstdlib>
#include <cstring>

#include "renderer/draw_command.h"

namespace {

constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

struct Hasher {
    uint64_t h = FNV_OFFSET;
    void bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= FNV_PRIME;
        }
    }
    void u8(uint8_t v) { bytes(&v, 1); }
    void i32(int32_t v) { bytes(&v, 4); }
    void u32(uint32_t v) { bytes(&v, 4); }
    void u64(uint64_t v) { bytes(&v, 8); }
    void f32(float v) { bytes(&v, 4); }
    void color(const DrawColor& c) { f32(c.r), f32(c.g), f32(c.b), f32(c.a); }
};

// Stand-in assets: one per distinct path, kept for the life of the process so
// the game may hold on to them. Content depends on the path only.
constexpr int STAND_IN_COUNT = 16;
constexpr int STAND_IN_SIDE = 8;
constexpr uint32_t STAND_IN_SAMPLES = 256;
struct StandIns {
    char paths[STAND_IN_COUNT][64];
    uint8_t pixels[STAND_IN_COUNT][STAND_IN_SIDE * STAND_IN_SIDE * 4];
    int16_t samples[STAND_IN_COUNT][STAND_IN_SAMPLES];
    int used;
};
StandIns g_stand_ins;

struct ReplayLog {
    Hasher commands;
    uint64_t command_count;
    uint64_t sound_count;
    const uint8_t* block;
};
ReplayLog g_log;

int stand_in_for(const char* path) {
    for (int i = 0; i < g_stand_ins.used; ++i)
        if (strncmp(g_stand_ins.paths[i], path, sizeof g_stand_ins.paths[i] - 1) == 0) return i;
    if (g_stand_ins.used == STAND_IN_COUNT) return STAND_IN_COUNT - 1;
    int i = g_stand_ins.used++;
    strncpy(g_stand_ins.paths[i], path, sizeof g_stand_ins.paths[i] - 1);
    Hasher seed;
    seed.bytes(path, strlen(path));
    uint64_t s = seed.h;
    for (uint8_t& b : g_stand_ins.pixels[i]) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<uint8_t>(s >> 56);
    }
    for (int16_t& v : g_stand_ins.samples[i]) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        v = static_cast<int16_t>(s >> 48);
    }
    return i;
}

void replay_draw(const DrawCommand* commands, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        const DrawCommand& c = commands[n];
        Hasher& h = g_log.commands;
        h.u8(c.kind);
        switch (c.kind) {
            case DrawCommandKind_Clear:
                h.color(c.clear.color);
                break;
            case DrawCommandKind_Flush:
                break;
            case DrawCommandKind_UploadImage:
                // The slot stands for the pointer; the size says what was loaded.
                h.i32(c.upload_image.slot);
                if (c.upload_image.image) {
                    h.i32(c.upload_image.image->width);
                    h.i32(c.upload_image.image->height);
                }
                break;
            case DrawCommandKind_LineStrip:
            case DrawCommandKind_Lines:
                h.color(c.lines.color);
                h.i32(c.lines.vertex_count);
                if (c.lines.vertices && c.lines.vertex_count > 0)
                    h.bytes(c.lines.vertices, static_cast<size_t>(c.lines.vertex_count) * 2 * sizeof(float));
                break;
            case DrawCommandKind_Capsule:
                h.f32(c.capsule.x0), h.f32(c.capsule.y0), h.f32(c.capsule.x1), h.f32(c.capsule.y1);
                h.f32(c.capsule.radius);
                h.color(c.capsule.color);
                break;
            case DrawCommandKind_TexturedQuad:
                for (float v : c.textured_quad.corners) h.f32(v);
                h.i32(c.textured_quad.slot);
                h.f32(c.textured_quad.time);
                break;
        }
        g_log.command_count += 1;
    }
}

void replay_play_sound(const SoundClip* clip) {
    // Which clip: its offset in the game's block (the game keeps its clips
    // there), folded into the stream where it happened.
    g_log.commands.u8(0xFE);
    g_log.commands.u64(static_cast<uint64_t>(reinterpret_cast<const uint8_t*>(clip) - g_log.block));
    g_log.sound_count += 1;
}

LoadedImage replay_load_image(const char* path) {
    int i = stand_in_for(path);
    return LoadedImage{STAND_IN_SIDE, STAND_IN_SIDE, g_stand_ins.pixels[i]};
}

SoundClip replay_load_sound(const char* path) {
    int i = stand_in_for(path);
    return SoundClip{STAND_IN_SAMPLES, g_stand_ins.samples[i]};
}

int32_t slot_of(const GameState* state, const Entity* e) {
    if (!e) return -1;
    if (e >= state->entities && e < state->entities + MAX_ENTITIES)
        return static_cast<int32_t>(e - state->entities);
    return -2;
}

void hash_body(Hasher* h, const EntityBody& b) {
    h->f32(b.prev_x), h->f32(b.prev_y), h->f32(b.x), h->f32(b.y);
    h->f32(b.vx), h->f32(b.vy), h->f32(b.width), h->f32(b.height);
}

void hash_image(Hasher* h, const LoadedImage& image) {
    h->i32(image.width);
    h->i32(image.height);
    h->u8(image.pixels != nullptr);
}

}  // namespace

uint64_t hash_game_state(const GameState* s) {
    Hasher h;
    h.u8(s->initialised), h.u8(s->restart_requested);
    h.f32(s->view_center_x), h.f32(s->view_center_y), h.f32(s->view_scale_x), h.f32(s->view_scale_y);
    hash_image(&h, s->image_planet);
    hash_image(&h, s->image_tile);
    hash_image(&h, s->image_heart);
    hash_image(&h, s->image_heart_container);
    hash_image(&h, s->image_walker);
    h.u32(s->sound_pickup_heart.sample_count);
    h.u32(s->sound_jump.sample_count);
    // The arena's base is an address; what it has handed out is not.
    h.u64(s->arena.used), h.u64(s->arena.size);
    h.f32(s->sim_time), h.f32(s->step_accumulator), h.f32(s->interp_alpha);
    for (const TileChunk& c : s->tile_map.chunks) {
        h.i32(c.chunk_x), h.i32(c.chunk_y);
        h.bytes(c.tiles, sizeof c.tiles);
    }
    h.i32(slot_of(s, s->camera));
    h.i32(s->mode);
    h.f32(s->mode_timer);
    h.u32(s->entity_count);
    uint32_t used = s->entity_count < MAX_ENTITIES ? s->entity_count : MAX_ENTITIES;
    for (uint32_t i = 0; i < used; ++i) {
        const Entity& e = s->entities[i];
        h.i32(e.kind);
        switch (e.kind) {
            case EntityKind_None:
                break;
            case EntityKind_Point:
                h.f32(e.point.x), h.f32(e.point.y);
                break;
            case EntityKind_Player:
                hash_body(&h, e.body);
                h.u32(e.player.max_hearts), h.u32(e.player.hearts);
                h.f32(e.player.facing), h.i32(e.player.air_steps);
                h.u8(e.player.jump_sustain), h.u8(e.player.hanging);
                h.i32(e.player.invulnerable_steps), h.i32(slot_of(s, e.player.anchor)),
                    h.i32(e.player.falling_steps);
                break;
            case EntityKind_Anchor:
                hash_body(&h, e.body);
                h.u8(e.anchor.held);
                break;
            case EntityKind_HeartPickup:
                hash_body(&h, e.body);
                break;
            case EntityKind_Walker:
                hash_body(&h, e.body);
                h.i32(e.walker.hurt_steps), h.i32(e.walker.hit_points);
                break;
            case EntityKind_Camera:
                hash_body(&h, e.body);
                h.i32(slot_of(s, e.camera.target));
                break;
        }
        h.i32(slot_of(s, e.next)), h.i32(slot_of(s, e.prev)), h.i32(slot_of(s, e.next_in_bucket));
    }
    h.i32(slot_of(s, s->free_entities));
    for (const Entity* head : s->kind_lists) h.i32(slot_of(s, head));
    return h.h;
}

PlatformServices replay_services_reset(const void* block) {
    g_log = ReplayLog{};
    g_log.block = static_cast<const uint8_t*>(block);
    return PlatformServices{replay_draw, replay_play_sound, replay_load_image, replay_load_sound};
}

uint64_t replay_command_hash() {
    return g_log.commands.h;
}
uint64_t replay_command_count() {
    return g_log.command_count;
}
uint64_t replay_sound_count() {
    return g_log.sound_count;
}

ReplayResult replay_frames(const std::vector<RecordedFrame>& frames) {
    uint8_t* block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    ReplayResult result{};
    if (!block) return result;
    PlatformServices services = replay_services_reset(block);
    GameInput input;
    for (const RecordedFrame& frame : frames) {
        input = frame.input;
        result.frames_run += 1;
        if (!game_update_and_render(reinterpret_cast<GameMemory*>(block), GAME_MEMORY_SIZE, frame.dt, &input,
                                    &services)) {
            result.ended_by_game = true;
            break;
        }
    }
    result.state_hash = hash_game_state(reinterpret_cast<const GameState*>(block));
    result.command_hash = replay_command_hash();
    result.command_count = replay_command_count();
    result.sound_count = replay_sound_count();
    free(block);
    return result;
}
